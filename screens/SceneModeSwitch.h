#pragma once

#include <string_view>

#include "core/ModeManager.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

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
};

}  // namespace velkaro
