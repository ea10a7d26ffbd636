#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Shows the level score: the spawner's when enabled, then whatever the battle HUD passes it.
class PlayerScoreLabel : public engine::Component {
public:
    static constexpr std::string_view SCORE_PREFIX = "Score: ";

    bool useScorePrefix = false;
    engine::Handle<engine::Text> scoreLabel;  // the text on this object when left empty

    void UpdateScore(std::int32_t score);

    void Awake() override;
    void OnEnable() override;

    static void Describe(engine::Fields<PlayerScoreLabel>& f);
};

}  // namespace velkaro
