#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/OutcomeUI.h"

namespace velkaro {

// The screen shown when the player's health runs out: retry the level through calibration, or
// leave for the mode-select screen (as the back key does).
class PlayerDiedUI : public OutcomeUI<PlayerDiedUI> {
public:
    engine::Handle<engine::Button> retryButton;
    engine::Handle<engine::Button> quitButton;
    // What dealt the last blow ("The Kappa's lunge").
    engine::Handle<engine::Text> causeText;
    engine::Handle<engine::GameObject> LoadingText;

    void OnPressedRetry();
    void OnPressClose();
    void OnBackPressed() override { OnPressClose(); }
    void Start() override;

    static void Describe(engine::Fields<PlayerDiedUI>& f);

private:
    // The loading notice in place of the three buttons.
    void ShowLoading();
};

}  // namespace velkaro
