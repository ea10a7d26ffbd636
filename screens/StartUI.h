#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "menus/Menu.h"

namespace velkaro {

// The title screen: play leads to the mode-select scene; back quits the app.
class StartUI : public Menu<StartUI> {
public:
    engine::Handle<engine::GameObject> playButtonGO;
    engine::Handle<engine::GameObject> loadingTextGO;

    void OnPlay_Pressed();
    // The pages are opened by the link components on these buttons.
    void OnTerms_Pressed() {}
    void OnPrivacy_Pressed() {}
    // Runs once, after the mode-select scene has loaded.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    void OnBackPressed() override;

    static void Describe(engine::Fields<StartUI>& f);
};

}  // namespace velkaro
