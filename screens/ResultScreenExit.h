#pragma once

#include "core/GameConstants.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace velkaro {

// How a result screen leaves play for the mode-select screen: the main mode goes before the scene
// is replaced; once the new scene has loaded, the screen's callback takes itself off (so it runs
// once), loads the mode-select mode, then closes the screen.
class ResultScreenExit {
public:
    ResultScreenExit() = delete;

    template <class T>
    using Callback = void (T::*)(engine::Scene, engine::LoadSceneMode);

    template <class T>
    static void Begin(T* screen, Callback<T> onLoaded) {
        if (MainMode* mode = MainMode::Instance.Get()) screen->GetWorld().Destroy(mode);
        engine::SceneManager::LoadScene(GameConstants::SCENE_MODESELECT);
        engine::SceneManager::SceneLoaded().Add(screen, onLoaded);
    }

    template <class T>
    static void Finish(T* screen, Callback<T> onLoaded) {
        engine::SceneManager::SceneLoaded().Remove(screen, onLoaded);
        ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
        T::Close();
    }
};

}  // namespace velkaro
