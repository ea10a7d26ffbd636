/*
 * Rewrites the label on each update from the spawner's round timer, shown as it is for remaining
 * time or subtracted from the round's length for elapsed time.
 */
#include "screens/GameTimeLabel.h"

#include "combat/EnemySpawner.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "screens/ValueLabel.h"
#include "engine/data/Fields.h"

namespace velkaro {

void GameTimeLabel::Describe(engine::Fields<GameTimeLabel>& f) {
    f.Field("useTimePrefix", &GameTimeLabel::useTimePrefix);
    f.Field("timerLabel", &GameTimeLabel::timerLabel);
    f.Enum("displayType", &GameTimeLabel::displayType,
           std::vector<std::pair<std::string, TimeType>>{{"ELAPSED", TimeType::ELAPSED}, {"REMAINING", TimeType::REMAINING}});
}

void GameTimeLabel::Awake() { FillFromOwnText(*this, timerLabel); }

void GameTimeLabel::Update() { UpdateRoundTimer(); }

void GameTimeLabel::UpdateRoundTimer() {
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    MainMode* mode = MainMode::Instance.Get();
    // A missing spawner, mode or label leaves the last text standing.
    if (!spawner || !mode || !timerLabel) return;
    // Levels up to 3 use the default length and level 4 onward the final one; with a length of 60
    // and 45 left, elapsed shows 15.
    const std::int32_t roundLength =
        mode->currentLevel > 3 ? GameManager::DEFAULT_FINAL_ROUND_TIMER : GameManager::DEFAULT_ROUND_TIMER;
    std::int32_t value = 0;
    if (displayType == TimeType::REMAINING)
        value = spawner->roundTimer;
    else if (displayType == TimeType::ELAPSED)
        value = roundLength - spawner->roundTimer;
    timerLabel->text = ValueLabelText(TIME_PREFIX, useTimePrefix, value);
}

}  // namespace velkaro
