#include "screens/UnlockedTester.h"

#include "core/GameConstants.h"
#include "core/GameData.h"
#include "engine/platform/Input.h"
#include "engine/store/Prefs.h"
#include "screens/WinnerUI.h"

namespace velkaro {

void UnlockedTester::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Minus)) StoreUnlocked(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Equals)) StoreUnlocked(1);
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) WinnerUI::Open();
}

void UnlockedTester::StoreUnlocked(int value) {
    engine::Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, value);
    engine::Prefs::Save();
    // The game manager keeps its own copy of the flag; reload it so the mode-select screen sees
    // the new state without a restart.
    if (GameData* data = GameData::Instance.Get()) data->Load();
}

}  // namespace velkaro
