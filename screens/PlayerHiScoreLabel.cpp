/*
 * Writes the stored high score to the label whenever the object is enabled, handing the store a
 * fallback for when none is saved.
 */
#include "screens/PlayerHiScoreLabel.h"

#include "combat/LevelScoreSource.h"
#include "core/GameData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "screens/ValueLabel.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerHiScoreLabel::Describe(engine::Fields<PlayerHiScoreLabel>& f) {
    f.Field("useScorePrefix", &PlayerHiScoreLabel::useScorePrefix);
    f.Field("scoreLabel", &PlayerHiScoreLabel::scoreLabel);
}

void PlayerHiScoreLabel::Awake() {
    FillFromOwnText(*this, scoreLabel);
}

void PlayerHiScoreLabel::OnEnable() {
    std::int32_t fallback = 0;
    // Inactive objects are searched too, so a score source that is switched off still supplies the
    // level's score; with none found the fallback is 0.
    if (auto* source = GetWorld().FindObjectOfType<LevelScoreSource>(/*includeInactive=*/true))
        fallback = source->LevelScore();
    UpdateScore(GameData::HighScore(fallback));
}

void PlayerHiScoreLabel::UpdateScore(std::int32_t score) {
    if (!scoreLabel) return;
    scoreLabel->text = ValueLabelText(SCORE_PREFIX, useScorePrefix, score);
}

}  // namespace velkaro
