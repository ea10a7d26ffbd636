#include "screens/WinnerUI.h"

#include "core/GameConstants.h"
#include "engine/store/Prefs.h"
#include "screens/ObjectToggle.h"
#include "screens/SceneModeSwitch.h"
#include "engine/data/Fields.h"

namespace velkaro {

void WinnerUI::Describe(engine::Fields<WinnerUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("loadingText", &WinnerUI::loadingText);
    f.Field("closeButton1", &WinnerUI::closeButton1);
    f.Field("closeButton2", &WinnerUI::closeButton2);
    f.Field("roninUnlockedGO", &WinnerUI::roninUnlockedGO);
    f.Method("OnPressClose", &WinnerUI::OnPressClose);
}

// The spawner records the unlock a frame after opening this screen, so this still reads the store
// as it stood before the win.
void WinnerUI::Start() {
    SetActiveIfSet(roninUnlockedGO, engine::Prefs::GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0) == 0);
}

void WinnerUI::OnPressClose() {
    SetActiveIfSet(closeButton1, false);
    SetActiveIfSet(closeButton2, false);
    SetActiveIfSet(loadingText, true);
    SceneModeSwitch::LeavePlay(this, &WinnerUI::OnSceneLoaded);
}

void WinnerUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    SceneModeSwitch::FinishLeavingPlay(this, &WinnerUI::OnSceneLoaded);
}

}  // namespace velkaro
