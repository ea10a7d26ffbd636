#pragma once

#include <string_view>

#include "screens/NumberLabel.h"

namespace velkaro {

// Shows the level score: the spawner's when enabled, then whatever the battle HUD passes it.
class PlayerScoreLabel : public NumberLabel {
public:
    static constexpr std::string_view SCORE_PREFIX = "Score: ";

    PlayerScoreLabel() : NumberLabel(SCORE_PREFIX) {}

    static void Describe(engine::Fields<PlayerScoreLabel>& f);

protected:
    std::optional<std::int32_t> Current() override;
};

}  // namespace velkaro
