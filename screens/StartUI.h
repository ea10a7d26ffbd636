#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "menus/Menu.h"

namespace velkaro {

// The title screen: play leads to the mode-select scene; back quits the app. Opened from the
// splash it fades in from black, its buttons live from the first frame of the fade.
class StartUI : public Menu<StartUI> {
public:
    engine::Handle<engine::GameObject> playButtonGO;
    // Goes with Play: a second Enter while the game loads must not find it.
    engine::Handle<engine::GameObject> quitButtonGO;
    engine::Handle<engine::GameObject> loadingTextGO;
    float fadeInSeconds = 1;

    // Fades the screen in through the canvas group on its object.
    void FadeIn();

    void OnPlay_Pressed();
    // The pages are opened by the link components on these buttons.
    void OnTerms_Pressed() {}
    void OnPrivacy_Pressed() {}
    void OnQuit_Pressed();
    // Runs once, after the mode-select scene has loaded.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    void OnBackPressed() override;

    static void Describe(engine::Fields<StartUI>& f);

private:
    engine::Routine Fade();
};

}  // namespace velkaro
