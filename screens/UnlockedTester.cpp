#include "screens/UnlockedTester.h"

#include "core/GameConstants.h"
#include "core/GameData.h"
#include "engine/Input.h"
#include "engine/Prefs.h"

// The outcome screens arrive separately; until the winner screen is in the build, C does nothing.
#if __has_include("screens/WinnerUI.h")
#include "screens/WinnerUI.h"
#endif

namespace velkaro {

void UnlockedTester::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Minus)) StoreUnlocked(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Equals)) StoreUnlocked(1);
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) OpenWinnerScreen();
}

void UnlockedTester::OpenWinnerScreen() {
#if __has_include("screens/WinnerUI.h")
    WinnerUI::Open();
#endif
}

void UnlockedTester::StoreUnlocked(int value) {
    engine::Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, value);
    engine::Prefs::Save();
    // The game manager keeps its own copy of the flag; reload it so the mode-select screen sees
    // the new state without a restart.
    if (GameData* data = GameData::Instance.Get()) data->Load();
}

}  // namespace velkaro
