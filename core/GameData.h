#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace velkaro {

// The saved progress: the highest level reached, the Ronin unlock and the high score, kept in the
// preference store, the first two loaded into the game manager. Every change goes through here and
// every write is flushed at once.
class GameData : public engine::Component {
public:
    // The live progress store.
    static inline engine::Handle<GameData> Instance;

    // Reads the saved progress into the game manager.
    void Load();
    // Stores the highest level reached; the game manager's copy stays as it is.
    void Save(int unlockedLevel);
    // The player has reached this level: the game manager's copy takes it, and the store unless it
    // holds it already (it is stored when the level before is won, and again on going on).
    void ReachLevel(int level);
    // A new game: progress starts again from level 1.
    void ResetProgress();
    void UnlockRonin();
    // A developer's lock or unlock of the second mode, which a live game manager sees at once.
    static void SetRoninUnlocked(bool unlocked);

    // The stored values, as saved; absent ones read as their defaults.
    static int StoredHighestLevel();
    static bool StoredRoninUnlocked();
    static std::int32_t HighScore(std::int32_t fallback = 0);
    // A level score that beats the stored high score is saved at once; an equal one is not.
    static void RecordLevelScore(std::int32_t score);

    void Awake() override;

private:
    void ReportOutOfRange();

    bool duplicate_ = false;
};

}  // namespace velkaro
