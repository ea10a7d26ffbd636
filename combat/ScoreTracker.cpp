#include "combat/ScoreTracker.h"

#include "core/GameConstants.h"
#include "core/MainMode.h"
#include "engine/store/Prefs.h"

namespace velkaro {

void ScoreTracker::AddKillScore(std::int32_t scoreIncrement) {
    MainMode* mode = MainMode::Instance.Get();
    engine::GameObject* radar = mode ? mode->radar.Get() : nullptr;
    const bool radarShown = radar && radar->ActiveSelf();
    totalScoreForLevel += radarShown ? scoreIncrement : 2 * scoreIncrement;
    const std::int32_t stored = engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE, 0);
    if (totalScoreForLevel > stored) {
        engine::Prefs::SetInt(GameConstants::PPKEY_HISCORE, totalScoreForLevel);
        engine::Prefs::Save();
    }
}

}  // namespace velkaro
