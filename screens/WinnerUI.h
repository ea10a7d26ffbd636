#pragma once

#include <optional>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "screens/OutcomeUI.h"

namespace velkaro {

// The screen that closes the last level; the second mode unlocks behind it, and the unlock
// notice shows the first time. Its one way out (and the back key) leads to the mode-select screen.
class WinnerUI : public OutcomeUI<WinnerUI> {
public:
    engine::Handle<engine::GameObject> loadingText;
    engine::Handle<engine::GameObject> closeButton1;
    engine::Handle<engine::GameObject> closeButton2;
    engine::Handle<engine::GameObject> roninUnlockedGO;

    // Opens the screen for a win, its notice shown unless the second mode was unlocked before it.
    static void OpenAfterWin(bool unlockedBefore);

    void OnPressClose();
    void OnBackPressed() override { OnPressClose(); }

    void Start() override;

    static void Describe(engine::Fields<WinnerUI>& f);

private:
    // As the win told it; otherwise read from the store when the screen first shows.
    std::optional<bool> unlockedBefore_;
};

}  // namespace velkaro
