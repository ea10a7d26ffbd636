#include "core/ModeSelectMode.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/wearable/ConnectionPanel.h"
#include "menus/MenuDirectory.h"
#include "engine/data/Fields.h"

namespace velkaro {

using engine::ConnectionPanel;
using engine::ConnectionResult;

namespace {
bool HasPreviouslyConnected() {
    GameManager* game = GameManager::Instance.Get();
    return game && game->hasPreviouslyConnected;
}
}  // namespace

void ModeSelectMode::Initialize() {
    engine::Log::Info("ModeSelectMode: Initialize() was called.");
    if (HasPreviouslyConnected()) {
        StartRoutine(DelayedOpen(0.1f, true));
        return;
    }
    // The panel placed in the scene shows itself; this mode only waits for it to close.
    ConnectionPanel::Closed().Add(this, &ModeSelectMode::OnConnectorClose);
    StartRoutine(DelayedBlankOpen());
}

engine::Routine ModeSelectMode::DelayedBlankOpen() {
    co_await engine::Seconds(0.1f);
    // Stays up for as long as the connection panel does.
    MenuDirectory::Open("BlankLoadingUI");
}

engine::Routine ModeSelectMode::DelayedOpen(float delay, bool closeBlankWindowFirst) {
    co_await engine::Seconds(delay);
    if (closeBlankWindowFirst) MenuDirectory::Close("BlankLoadingUI");
    MenuDirectory::Open("ModeSelectUI");
}

void ModeSelectMode::OnConnectorClose(ConnectionResult result) {
    ConnectionPanel::Closed().Remove(this, &ModeSelectMode::OnConnectorClose);
    // A device connected earlier in the run lets the player on whatever this close says; a cancel
    // then only brings the panel back over the menu.
    if (HasPreviouslyConnected()) StartRoutine(DelayedOpen(0.1f, true));
    if (result == ConnectionResult::Cancelled) {
        StartRoutine(ReOpenConnectionPanel());
        return;
    }
    StartRoutine(DelayedOpen(0.1f, true));
    if (GameManager* game = GameManager::Instance.Get()) game->hasPreviouslyConnected = true;
}

engine::Routine ModeSelectMode::ReOpenConnectionPanel() {
    // The front end goes on only after a successful connection: a cancel brings the panel back.
    ConnectionPanel::Closed().Add(this, &ModeSelectMode::OnConnectorClose);
    co_await engine::Seconds(1.0f);
    ConnectionPanel::Show();
}

void ModeSelectMode::Describe(engine::Fields<ModeSelectMode>& f) { f.Inherit<GameMode>(); }

}  // namespace velkaro
