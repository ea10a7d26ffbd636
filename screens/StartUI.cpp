/*
 * Runs the title screen, which fades itself in, starts the load of the mode-select scene and can
 * quit the app. OnPlay_Pressed swaps the buttons for the loading text before it hands
 * OnSceneLoaded to SceneModeSwitch, and OnSceneLoaded then finishes the switch to ModeSelect mode.
 * FadeIn only checks that a fade is possible; the Fade routine does the work over the frames.
 */
#include "screens/StartUI.h"

#include <algorithm>
#include <string>

#include "core/GameConstants.h"
#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "screens/SceneModeSwitch.h"
#include "engine/data/Fields.h"

namespace velkaro {

void StartUI::Describe(engine::Fields<StartUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("playButtonGO", &StartUI::playButtonGO);
    f.Field("quitButtonGO", &StartUI::quitButtonGO);
    f.Field("loadingTextGO", &StartUI::loadingTextGO);
    f.Field("fadeInSeconds", &StartUI::fadeInSeconds, engine::Range::From(0, 10));
    f.Method("OnPlay_Pressed", &StartUI::OnPlay_Pressed);
    f.Method("OnTerms_Pressed", &StartUI::OnTerms_Pressed);
    f.Method("OnPrivacy_Pressed", &StartUI::OnPrivacy_Pressed);
    f.Method("OnQuit_Pressed", &StartUI::OnQuit_Pressed);
}

void StartUI::OnPlay_Pressed() {
    if (playButtonGO) playButtonGO->SetActive(false);
    if (quitButtonGO) quitButtonGO->SetActive(false);
    if (loadingTextGO) loadingTextGO->SetActive(true);
    SceneModeSwitch::Begin(this, GameConstants::SCENE_MODESELECT, &StartUI::OnSceneLoaded);
}

void StartUI::FadeIn() {
    // Zero seconds means no fade, which also keeps Fade from dividing by zero.
    if (Object().GetComponent<engine::CanvasGroup>() && fadeInSeconds > 0) StartRoutine(Fade());
}

engine::Routine StartUI::Fade() {
    engine::CanvasGroup* group = Object().GetComponent<engine::CanvasGroup>();
    // Never quite clear, so that a click in the fade's first frame finds the buttons.
    group->alpha = 0.02f;
    while (group->alpha < 1) {
        co_await engine::NextFrame();
        // With fadeInSeconds at 2, a frame of 0.1 s adds 0.05, so 0.02 becomes 0.07. The cap makes
        // the last step land on exactly 1, which ends the loop.
        group->alpha = std::min(1.0f, group->alpha + engine::Time::DeltaTime() / fadeInSeconds);
    }
}

void StartUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    SceneModeSwitch::Finish(this, &StartUI::OnSceneLoaded, ModeManager::Mode::ModeSelect);
}

void StartUI::OnBackPressed() { engine::Device::Quit(); }

void StartUI::OnQuit_Pressed() { engine::Device::Quit(); }

}  // namespace velkaro
