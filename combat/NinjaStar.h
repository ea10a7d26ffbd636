#pragma once

#include <cstdint>
#include <string>

#include "audio/MultiAudioSourceController.h"
#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace velkaro {

// A thrown star: it warns, aims at the player once and flies straight on. Within minDistance of
// the player it opens a window in which the player must duck; answered, it flies on and is gone
// 2 s later; unanswered, it hurts the player and is gone at once.
class NinjaStar : public engine::Component {
public:
    std::string starWarningSFX;
    std::string starFlyingSFX;
    static constexpr float kFliesAfterWarning = 0.3f;  // the flight's sound follows the warning by this
    std::int32_t damage = 0;
    std::string blowName;  // as the death screen names it
    float moveSpeed = 10.0f;
    float minDistance = 9.5f;
    float blockWindowTime = 0.0f;
    bool isDuckable = true;
    bool isBlockable = false;

    // Forward along the star's own facing; the target does not steer it.
    void MoveToTarget(engine::Transform& target);
    bool WindowOpened() const { return duckWindowFlag; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Made ready before it is thrown, a star is part of the fight only from its throw on.
    bool thrown = true;

    static void Describe(engine::Fields<NinjaStar>& f);

private:
    engine::Routine DuckWindow();

    bool duckWindowFlag = false;
    engine::Handle<MultiAudioSourceController> sourceController;
};

}  // namespace velkaro
