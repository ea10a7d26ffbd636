/*
 * Takes the level's total from the spawner's score tracker on enable and formats it through
 * UpdateScore, which the battle HUD also uses.
 */
#include "screens/PlayerScoreLabel.h"

#include "combat/EnemySpawner.h"
#include "screens/ValueLabel.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerScoreLabel::Describe(engine::Fields<PlayerScoreLabel>& f) {
    f.Field("useScorePrefix", &PlayerScoreLabel::useScorePrefix);
    f.Field("scoreLabel", &PlayerScoreLabel::scoreLabel);
}

void PlayerScoreLabel::Awake() { FillFromOwnText(*this, scoreLabel); }

void PlayerScoreLabel::OnEnable() {
    // Without a spawner the label keeps the text it had.
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) UpdateScore(spawner->scoreTracker().TotalScoreForLevel());
}

void PlayerScoreLabel::UpdateScore(std::int32_t score) {
    if (scoreLabel) scoreLabel->text = ValueLabelText(SCORE_PREFIX, useScorePrefix, score);
}

}  // namespace velkaro
