#include "screens/StartUI.h"

#include <string>

#include "core/GameConstants.h"
#include "engine/platform/Device.h"
#include "screens/SceneModeSwitch.h"
#include "engine/data/Fields.h"

namespace velkaro {

void StartUI::Describe(engine::Fields<StartUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("playButtonGO", &StartUI::playButtonGO);
    f.Field("loadingTextGO", &StartUI::loadingTextGO);
    f.Method("OnPlay_Pressed", &StartUI::OnPlay_Pressed);
    f.Method("OnTerms_Pressed", &StartUI::OnTerms_Pressed);
    f.Method("OnPrivacy_Pressed", &StartUI::OnPrivacy_Pressed);
}

void StartUI::OnPlay_Pressed() {
    if (playButtonGO) playButtonGO->SetActive(false);
    if (loadingTextGO) loadingTextGO->SetActive(true);
    SceneModeSwitch::Begin(this, GameConstants::SCENE_MODESELECT, &StartUI::OnSceneLoaded);
}

void StartUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    SceneModeSwitch::Finish(this, &StartUI::OnSceneLoaded, ModeManager::Mode::ModeSelect);
}

void StartUI::OnBackPressed() { engine::Device::Quit(); }

}  // namespace velkaro
