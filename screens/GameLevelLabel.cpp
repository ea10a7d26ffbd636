/*
 * Writes the mode's current level into the label on enabling and does not follow later changes,
 * for which UpdateScore must be called.
 */
#include "screens/GameLevelLabel.h"

#include "core/MainMode.h"
#include "screens/ValueLabel.h"
#include "engine/data/Fields.h"

namespace velkaro {

void GameLevelLabel::Describe(engine::Fields<GameLevelLabel>& f) {
    f.Field("useLevelPrefix", &GameLevelLabel::useLevelPrefix);
    f.Field("levelLabel", &GameLevelLabel::levelLabel);
}

void GameLevelLabel::Awake() { FillFromOwnText(*this, levelLabel); }

void GameLevelLabel::OnEnable() {
    // Without a main mode the label keeps the text it had.
    if (MainMode* mode = MainMode::Instance.Get()) UpdateScore(mode->currentLevel);
}

void GameLevelLabel::UpdateScore(std::int32_t level) {
    if (levelLabel) levelLabel->text = ValueLabelText(LEVEL_PREFIX, useLevelPrefix, level);
}

}  // namespace velkaro
