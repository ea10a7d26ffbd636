#include "combat/ScoreTracker.h"

#include "core/GameData.h"
#include "core/MainMode.h"

namespace velkaro {

void ScoreTracker::AddKillScore(std::int32_t scoreIncrement) {
    MainMode* mode = MainMode::Instance.Get();
    engine::GameObject* radar = mode ? mode->radar.Get() : nullptr;
    const bool radarShown = radar && radar->ActiveSelf();
    totalScoreForLevel += radarShown ? scoreIncrement : 2 * scoreIncrement;
    GameData::RecordLevelScore(totalScoreForLevel);
}

}  // namespace velkaro
