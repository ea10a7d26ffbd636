#pragma once

#include "engine/scene/Component.h"

namespace velkaro {

// A developer's keys for the second mode's unlock: minus locks it, equals unlocks it, C shows the
// winner screen. It acts wherever it is placed; the game manager's menu container carries one, so
// the keys work in every scene of a run, but for C where a screen gives it to the player.
class UnlockedTester : public engine::Component {
public:
    void Update() override;

private:
    static void StoreUnlocked(int value);
    static bool PlayerTakesC();
};

}  // namespace velkaro
