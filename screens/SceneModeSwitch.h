#pragma once

#include <string_view>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "engine/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "menus/MenuManager.h"

namespace velkaro {

// How a screen leaves for another mode: Begin starts the scene load with a scene-loaded callback
// of the screen's own; that callback calls Finish, which takes it off again (so it runs once),
// closes the screen and loads the mode.
class SceneModeSwitch {
public:
    SceneModeSwitch() = delete;

    template <class T>
    using Callback = void (T::*)(engine::Scene, engine::LoadSceneMode);

    template <class T>
    static void Begin(T* screen, std::string_view scene, Callback<T> onLoaded) {
        engine::SceneManager::SceneLoaded().Add(screen, onLoaded);
        engine::SceneManager::LoadScene(scene);
    }

    template <class T>
    static void Finish(T* screen, Callback<T> onLoaded, ModeManager::Mode mode) {
        engine::SceneManager::SceneLoaded().Remove(screen, onLoaded);
        T::Close();
        ModeManager::LoadMode(mode, 0);
        engine::Log::Info("Loading mode");
    }

    // A result screen's way out of play: the level's ambience stops and the main mode goes before
    // the scene is replaced by the mode-select scene. Its callback calls FinishLeavingPlay, which
    // loads the mode-select mode before closing the screen.
    template <class T>
    static void LeavePlay(T* screen, Callback<T> onLoaded) {
        if (GameManager* game = GameManager::Instance.Get()) game->StopAllAmbientTracks();
        if (MainMode* mode = MainMode::Instance.Get()) screen->GetWorld().Destroy(mode);
        Begin(screen, GameConstants::SCENE_MODESELECT, onLoaded);
    }

    // Screens outlive scene loads: the HUD (and its Exit) and whatever else play had open go with
    // the result screen, or the next game would find the old HUD and keep it.
    template <class T>
    static void FinishLeavingPlay(T* screen, Callback<T> onLoaded) {
        engine::SceneManager::SceneLoaded().Remove(screen, onLoaded);
        ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
        T::Close();
        if (MenuManager* menus = MenuManager::Instance.Get()) menus->CloseAll();
    }
};

}  // namespace velkaro
