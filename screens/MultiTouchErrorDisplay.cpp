#include "screens/MultiTouchErrorDisplay.h"

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/ModeManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/wearable/WearableControl.h"
#include "menus/MenuManager.h"
#include "engine/data/Fields.h"

namespace velkaro {

using engine::WearableControl;

void MultiTouchErrorDisplay::Describe(engine::Fields<MultiTouchErrorDisplay>& f) {
    f.Method("OnMainMenu_Pressed", &MultiTouchErrorDisplay::OnMainMenu_Pressed);
    f.Method("OnContinue_Pressed", &MultiTouchErrorDisplay::OnContinue_Pressed);
}

void MultiTouchErrorDisplay::Awake() {
    canvas = Object().GetComponent<engine::Canvas>();
    if (Instance && Instance.Get() != this) {
        duplicate_ = true;
        GetWorld().Destroy(&Object());
        return;
    }
    Instance = this;
    WearableControl::SensorServiceSuspended().Remove(this, &MultiTouchErrorDisplay::CheckMessage);
    WearableControl::SensorServiceSuspended().Add(this, &MultiTouchErrorDisplay::CheckMessage);
    // Marking a child would keep its whole root; one placed on a template stays with it until
    // whoever placed it there sets it at the root (the main mode does, and marks it then).
    if (!Object().Parent()) GetWorld().MarkSurvivesSceneLoad(&Object());
}

void MultiTouchErrorDisplay::OnDestroy() {
    if (duplicate_) return;
    if (Instance.Raw() == this) Instance.Reset();
}

bool MultiTouchErrorDisplay::Shown() const { return canvas && canvas->Enabled(); }

void MultiTouchErrorDisplay::CheckMessage(int reason) {
    if (reason != WearableControl::kMultipointSuspension || Shown()) return;
    if (canvas) canvas->SetEnabled(true);
}

void MultiTouchErrorDisplay::OnMainMenu_Pressed() {
    if (GameManager* game = GameManager::Instance.Get()) game->StopAllAmbientTracks();
    engine::SceneManager::LoadScene(GameConstants::SCENE_MODESELECT);
    engine::SceneManager::SceneLoaded().Add(this, &MultiTouchErrorDisplay::OnSceneLoaded);
}

void MultiTouchErrorDisplay::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    engine::SceneManager::SceneLoaded().Remove(this, &MultiTouchErrorDisplay::OnSceneLoaded);
    if (canvas) canvas->SetEnabled(false);
    // Screens outlive scene loads: the HUD and whatever play had open would stay over the menus.
    if (MenuManager* menus = MenuManager::Instance.Get()) menus->CloseAll();
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
}

}  // namespace velkaro
