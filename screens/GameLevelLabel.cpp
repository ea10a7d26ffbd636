/*
 * Gives the number label the main mode's current level, or no value while there is no main mode.
 */
#include "screens/GameLevelLabel.h"

#include "core/MainMode.h"
#include "engine/data/Fields.h"

namespace velkaro {

void GameLevelLabel::Describe(engine::Fields<GameLevelLabel>& f) { DescribeAs(f, "useLevelPrefix", "levelLabel"); }

std::optional<std::int32_t> GameLevelLabel::Current() {
    if (MainMode* mode = MainMode::Instance.Get()) return mode->currentLevel;
    return std::nullopt;
}

}  // namespace velkaro
