/*
 * Polls its keys every frame with independent checks, so keys pressed together all act; minus
 * comes before equals, so pressing both ends with the mode unlocked.
 */
#include "screens/UnlockedTester.h"

#include "core/GameData.h"
#include "engine/platform/Input.h"
#include "screens/WinnerUI.h"

namespace velkaro {

void UnlockedTester::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Minus)) StoreUnlocked(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Equals)) StoreUnlocked(1);
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) WinnerUI::Open();
}

void UnlockedTester::StoreUnlocked(int value) { GameData::SetRoninUnlocked(value != 0); }

}  // namespace velkaro
