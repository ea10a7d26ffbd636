/*
 * Gives the shared number label the stored high score, with the current level's score as fallback.
 */
#include "screens/PlayerHiScoreLabel.h"

#include "combat/LevelScoreSource.h"
#include "engine/data/Fields.h"
#include "core/GameData.h"
#include "engine/scene/World.h"

namespace velkaro {

void PlayerHiScoreLabel::Describe(engine::Fields<PlayerHiScoreLabel>& f) { DescribeAs(f, "useScorePrefix", "scoreLabel"); }

std::optional<std::int32_t> PlayerHiScoreLabel::Current() {
    std::int32_t fallback = 0;
    // Inactive objects are searched too, so a switched-off source still supplies its score.
    if (auto* source = GetWorld().FindObjectOfType<LevelScoreSource>(/*includeInactive=*/true))
        fallback = source->LevelScore();
    return GameData::HighScore(fallback);
}

}  // namespace velkaro
