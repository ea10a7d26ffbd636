/*
 * Shows what struck the player down and offers two ways on: replaying the level through the main
 * mode, or leaving play by the path shared with the other outcome screens. Both swap the buttons
 * for the loading notice first.
 */
#include "screens/PlayerDiedUI.h"

#include "combat/Player.h"
#include "core/MainMode.h"
#include "screens/ObjectToggle.h"
#include "engine/data/Fields.h"

namespace velkaro {

void PlayerDiedUI::Describe(engine::Fields<PlayerDiedUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("retryButton", &PlayerDiedUI::retryButton);
    f.Field("quitButton", &PlayerDiedUI::quitButton);
    f.Field("causeText", &PlayerDiedUI::causeText);
    f.Field("LoadingText", &PlayerDiedUI::LoadingText);
    f.Method("OnPressedRetry", &PlayerDiedUI::OnPressedRetry);
    f.Method("OnPressClose", &PlayerDiedUI::OnPressClose);
}

void PlayerDiedUI::ShowLoading() {
    SetActiveIfSet(LoadingText, true);
    // Hiding both buttons keeps a second press from starting another replay or exit while the
    // first is loading.
    for (const engine::Handle<engine::Button>* button : {&quitButton, &retryButton})
        if (engine::Button* b = button->Get()) b->Object().SetActive(false);
}

void PlayerDiedUI::Start() {
    if (engine::Text* cause = causeText.Get()) {
        Player* player = Player::Instance.Get();
        // Without a player the text is emptied, so wording from the template does not show as a
        // cause.
        cause->text = player ? player->lastBlow : std::string();
    }
}

void PlayerDiedUI::OnPressedRetry() {
    ShowLoading();
    if (MainMode* mode = MainMode::Instance.Get()) mode->ReplayLevel();
}

void PlayerDiedUI::OnPressClose() {
    ShowLoading();
    LeavePlay();
}

}  // namespace velkaro
