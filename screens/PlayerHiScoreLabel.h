#pragma once

#include <string_view>

#include "screens/NumberLabel.h"

namespace velkaro {

// Shows the saved high score, refreshed each time it is enabled. Before any high score is saved
// it shows the score of the level under way, or 0 outside play.
class PlayerHiScoreLabel : public NumberLabel {
public:
    static constexpr std::string_view SCORE_PREFIX = "High Score: ";

    PlayerHiScoreLabel() : NumberLabel(SCORE_PREFIX) {}

    static void Describe(engine::Fields<PlayerHiScoreLabel>& f);

protected:
    std::optional<std::int32_t> Current() override;
};

}  // namespace velkaro
