/*
 * Turns key presses into a stored unlock state or an opened winner screen, first letting an open
 * rules or calibration screen claim C.
 */
#include "screens/UnlockedTester.h"

#include "core/GameData.h"
#include "engine/platform/Input.h"
#include "screens/CalibrationUI.h"
#include "screens/RulesUI.h"
#include "screens/WinnerUI.h"

namespace velkaro {

void UnlockedTester::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Minus)) StoreUnlocked(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Equals)) StoreUnlocked(1);
    if (engine::Input::GetKeyDown(engine::KeyCode::C) && !PlayerTakesC()) WinnerUI::Open();
}

bool UnlockedTester::PlayerTakesC() {
    // C calibrates again where a screen offers to keep the last calibration.
    if (RulesUI* rules = RulesUI::Instance.Get(); rules && RulesUI::IsOpen() && rules->ShortcutOffered()) return true;
    // Asked only when the rules screen has not claimed C. A calibration screen that is missing,
    // closed or not offering the shortcut leaves the key to the tester.
    CalibrationUI* calibration = CalibrationUI::Instance.Get();
    return calibration && CalibrationUI::IsOpen() && calibration->ShortcutOffered();
}

void UnlockedTester::StoreUnlocked(int value) { GameData::SetRoninUnlocked(value != 0); }

}  // namespace velkaro
