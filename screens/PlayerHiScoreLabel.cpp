#include "screens/PlayerHiScoreLabel.h"

#include <string>

#include "core/GameConstants.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "screens/LevelScoreSource.h"

namespace velkaro {

void PlayerHiScoreLabel::Describe(engine::Fields<PlayerHiScoreLabel>& f) {
    f.Field("useScorePrefix", &PlayerHiScoreLabel::useScorePrefix);
    f.Field("scoreLabel", &PlayerHiScoreLabel::scoreLabel);
}

void PlayerHiScoreLabel::Awake() {
    if (!scoreLabel) scoreLabel = Object().GetComponent<engine::Text>();
}

void PlayerHiScoreLabel::OnEnable() {
    std::int32_t fallback = 0;
    if (auto* source = GetWorld().FindObjectOfType<LevelScoreSource>(/*includeInactive=*/true))
        fallback = source->LevelScore();
    UpdateScore(engine::Prefs::GetInt(GameConstants::PPKEY_HISCORE, fallback));
}

void PlayerHiScoreLabel::UpdateScore(std::int32_t score) {
    if (!scoreLabel) return;
    scoreLabel->text = (useScorePrefix ? std::string(SCORE_PREFIX) : std::string()) + std::to_string(score);
}

}  // namespace velkaro
