#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace velkaro {

// The saved progress: the highest level reached and the Ronin unlock, kept in the preference
// store and loaded into the game manager. Every write is flushed at once.
class GameData : public engine::Component {
public:
    // The live progress store.
    static inline engine::Handle<GameData> Instance;

    // Reads the saved progress into the game manager.
    void Load();
    // Stores the highest level reached; callers set the game manager's copy themselves.
    void Save(int unlockedLevel);
    void UnlockRonin();

    void Awake() override;

private:
    bool duplicate_ = false;
};

}  // namespace velkaro
