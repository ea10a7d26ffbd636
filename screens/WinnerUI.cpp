/*
 * Opens the winner screen, decides on its unlock notice and leaves play when it is closed.
 */
#include "screens/WinnerUI.h"

#include "core/GameData.h"
#include "screens/ObjectToggle.h"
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

void WinnerUI::OpenAfterWin(bool unlockedBefore) {
    Open();
    // Set once the instance exists, and needed before Start, which reads it to choose the notice.
    if (WinnerUI* screen = Instance.Get()) screen->unlockedBefore_ = unlockedBefore;
}

void WinnerUI::Start() {
    // False from the win shows the notice; a screen opened without a win's answer asks the store.
    SetActiveIfSet(roninUnlockedGO, !unlockedBefore_.value_or(GameData::StoredRoninUnlocked()));
}

void WinnerUI::OnPressClose() {
    SetActiveIfSet(closeButton1, false);
    SetActiveIfSet(closeButton2, false);
    SetActiveIfSet(loadingText, true);
    LeavePlay();
}

}  // namespace velkaro
