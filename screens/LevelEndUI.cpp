/*
 * Passes the spawner's kill tracker to the kills display on start, then swaps the close buttons
 * for the loading notice on a press, before the main mode advances or the screen leaves play.
 */
#include "screens/LevelEndUI.h"

#include "combat/EnemySpawner.h"
#include "core/MainMode.h"
#include "screens/ObjectToggle.h"
#include "engine/data/Fields.h"

namespace velkaro {

void LevelEndUI::Describe(engine::Fields<LevelEndUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("loadingText", &LevelEndUI::loadingText);
    f.Field("closeButton1", &LevelEndUI::closeButton1);
    f.Field("closeButton2", &LevelEndUI::closeButton2);
    f.Field("killsDisplay", &LevelEndUI::killsDisplay);
    f.Method("OnPressNextLevel", &LevelEndUI::OnPressNextLevel);
    f.Method("OnPressClose", &LevelEndUI::OnPressClose);
}

void LevelEndUI::Start() {
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    if (spawner && killsDisplay) killsDisplay->SetEnemiesKilled(spawner->killTracker());
}

void LevelEndUI::OnPressNextLevel() {
    SetActiveIfSet(loadingText, true);
    SetActiveIfSet(closeButton1, false);
    SetActiveIfSet(closeButton2, false);
    if (MainMode* mode = MainMode::Instance.Get()) mode->AdvanceToNextLevel();
}

// The screen stays open with its loading notice until the mode-select scene has loaded, when the
// base's OnSceneLoaded closes it.
void LevelEndUI::OnPressClose() {
    SetActiveIfSet(closeButton1, false);
    SetActiveIfSet(closeButton2, false);
    SetActiveIfSet(loadingText, true);
    LeavePlay();
}

}  // namespace velkaro
