#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Shows the saved high score, refreshed each time it is enabled. Before any high score is saved
// it shows the score of the level under way, or 0 outside play.
class PlayerHiScoreLabel : public engine::Component {
public:
    static constexpr std::string_view SCORE_PREFIX = "High Score: ";

    bool useScorePrefix = false;
    engine::Handle<engine::Text> scoreLabel;  // the text on this object when left empty

    static void Describe(engine::Fields<PlayerHiScoreLabel>& f);

    void Awake() override;
    void OnEnable() override;
    void UpdateScore(std::int32_t score);
};

}  // namespace velkaro
