#pragma once

#include "engine/scene/SceneManager.h"
#include "menus/Menu.h"
#include "screens/SceneModeSwitch.h"

namespace velkaro {

// The base of a screen that closes a stretch of play (T declared `class WinnerUI : public
// OutcomeUI<WinnerUI>`): its way back to the mode-select screen.
template <class T>
class OutcomeUI : public Menu<T> {
public:
    // Runs once, after the mode-select scene has loaded: the mode-select mode, then this closes.
    void OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
        SceneModeSwitch::FinishLeavingPlay<T>(static_cast<T*>(this), &OutcomeUI::OnSceneLoaded);
    }

protected:
    // The main mode goes, then the mode-select scene replaces this one.
    void LeavePlay() { SceneModeSwitch::LeavePlay<T>(static_cast<T*>(this), &OutcomeUI::OnSceneLoaded); }
};

}  // namespace velkaro
