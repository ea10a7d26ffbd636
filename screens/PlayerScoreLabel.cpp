#include "screens/PlayerScoreLabel.h"

#include "combat/EnemySpawner.h"

namespace velkaro {

std::optional<std::int32_t> PlayerScoreLabel::Current() {
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) return spawner->scoreTracker().TotalScoreForLevel();
    return std::nullopt;
}

}  // namespace velkaro
