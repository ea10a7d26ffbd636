#pragma once

#include "engine/scene/Component.h"

namespace velkaro {

// A developer's keys for the second mode's unlock: minus locks it, equals unlocks it, C shows the
// winner screen. It acts wherever it is placed; the game manager's menu container carries one, so
// the keys work in every scene of a run.
class UnlockedTester : public engine::Component {
public:
    void Update() override;

private:
    static void StoreUnlocked(int value);
};

}  // namespace velkaro
