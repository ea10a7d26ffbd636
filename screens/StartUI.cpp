#include "screens/StartUI.h"

#include <string>

#include "core/GameConstants.h"
#include "core/ModeManager.h"
#include "engine/Device.h"
#include "engine/Log.h"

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
    engine::SceneManager::SceneLoaded().Add(this, &StartUI::OnSceneLoaded);
    engine::SceneManager::LoadScene(GameConstants::SCENE_MODESELECT);
}

void StartUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    engine::SceneManager::SceneLoaded().Remove(this, &StartUI::OnSceneLoaded);
    Close();
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
    engine::Log::Info("Loading mode");
}

void StartUI::OnBackPressed() { engine::Device::Quit(); }

}  // namespace velkaro
