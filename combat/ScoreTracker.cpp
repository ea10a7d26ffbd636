#include "combat/ScoreTracker.h"

#include <algorithm>
#include <limits>

#include "core/GameData.h"
#include "core/MainMode.h"

namespace velkaro {

void ScoreTracker::AddKillScore(std::int32_t scoreIncrement) {
    MainMode* mode = MainMode::Instance.Get();
    engine::GameObject* radar = mode ? mode->radar.Get() : nullptr;
    const bool radarShown = radar && radar->ActiveSelf();
    // Saturates: a long enough round must not wrap round to a negative score and save it.
    const std::int64_t sum = std::int64_t{totalScoreForLevel} + (radarShown ? 1 : 2) * std::int64_t{scoreIncrement};
    totalScoreForLevel = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    GameData::RecordLevelScore(totalScoreForLevel);
}

}  // namespace velkaro
