#pragma once

#include <cstdint>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The front end's menu: adventure, new game or Ronin lead into the gameplay scene; close goes back
// to the splash scene; back returns to the start screen.
class ModeSelectUI : public Menu<ModeSelectUI> {
public:
    engine::Handle<engine::Button> adventureButton;
    engine::Handle<engine::Button> roninButton;
    engine::Handle<engine::Text> loadingText;
    // The level the chosen game starts at; handed to the main mode once the gameplay scene loads.
    std::int32_t startingLevel = 1;
    engine::Handle<engine::GameObject> playedGO;        // shown when a game was played before
    engine::Handle<engine::GameObject> highScoreLabel;  // shown once a high score is stored

    void Adventure_Pressed();
    void OnNewGame_Pressed();
    void Ronin_Pressed();
    void OnClose_Pressed();
    void OnSettings_Pressed();
    void OnEnemies_Pressed();

    void EnableRoninButton(bool enabled);

    // Each runs once, after the scene it waits for has loaded.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnSplashLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    void Awake() override;
    void OnBackPressed() override;

    static void Describe(engine::Fields<ModeSelectUI>& f);

private:
    void LoadGameplay();
};

}  // namespace velkaro
