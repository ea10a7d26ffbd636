/*
 * Gives the shared label the level's total on enabling; with no spawner it returns nothing, and
 * the text stays as it was.
 */
#include "screens/PlayerScoreLabel.h"

#include "combat/EnemySpawner.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerScoreLabel::Describe(engine::Fields<PlayerScoreLabel>& f) { DescribeAs(f, "useScorePrefix", "scoreLabel"); }

std::optional<std::int32_t> PlayerScoreLabel::Current() {
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) return spawner->scoreTracker().TotalScoreForLevel();
    return std::nullopt;
}

}  // namespace velkaro
