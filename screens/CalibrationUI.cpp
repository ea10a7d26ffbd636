/*
 * Takes the player from calibration to the start of play through a chain of one-time listeners.
 * Start listens for CalibrationCompleted, then either waits for a press or acts on onStart. A new
 * calibration or the kept one leads to OnCalibrationCompleted, which shows how to draw the sword
 * and listens for a swing; that swing closes the screen and starts play. The begun_ flag marks
 * that a way has been chosen and withdraws the shortcut.
 */
#include "screens/CalibrationUI.h"

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include <utility>

#include "engine/platform/ControlWords.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "screens/BattleUI.h"
#include "screens/ContinueUI.h"
#include "screens/GameTipUI.h"
#include "screens/ModeSelectUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {
// Null while there is no main mode, so callers test the result before using it.
MainMode* Mode() { return MainMode::Instance.Get(); }
}  // namespace

void CalibrationUI::Describe(engine::Fields<CalibrationUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("calibrateButton", &CalibrationUI::calibrateButton);
    f.Field("playButton", &CalibrationUI::playButton);
    f.Field("shortcutObj", &CalibrationUI::shortcutObj);
    f.Field("calibratePrompt", &CalibrationUI::calibratePrompt);
    f.Field("keptInfo", &CalibrationUI::keptInfo);
    f.Field("calibrateDescObj", &CalibrationUI::calibrateDescObj);
    f.Field("calibrationText", &CalibrationUI::calibrationText);
    f.Field("calibrationInfo", &CalibrationUI::calibrationInfo);
    f.Field("drawSwordInfo", &CalibrationUI::drawSwordInfo);
    f.Field("mouseDrawSwordInfo", &CalibrationUI::mouseDrawSwordInfo);
    f.Field("keyboardDrawSwordInfo", &CalibrationUI::keyboardDrawSwordInfo);
    f.Field("trackerDrawSwordInfo", &CalibrationUI::trackerDrawSwordInfo);
    f.Field("controllerDrawSwordInfo", &CalibrationUI::controllerDrawSwordInfo);
    f.Method("OnCalibrate_Pressed", &CalibrationUI::OnCalibrate_Pressed);
    f.Method("OnPlay_Pressed", &CalibrationUI::OnPlay_Pressed);
}

// Offered only if the game manager records an earlier calibration and neither way has been taken
// on this screen yet.
bool CalibrationUI::ShortcutOffered() const {
    GameManager* game = GameManager::Instance.Get();
    return !begun_ && game && game->hasCalibrated;
}

// The prompt and the shortcut exclude each other: showing one hides the other.
void CalibrationUI::ShowShortcut(bool shown) {
    if (playButton) playButton->Object().SetActive(shown);
    if (shortcutObj) shortcutObj->SetActive(shown);
    if (calibratePrompt) calibratePrompt->Object().SetActive(!shown);
}

void CalibrationUI::Update() {
    // The key works only while the shortcut is offered, so pressing C during a calibration does
    // not start it over.
    if (ShortcutOffered() && engine::Input::GetKeyDown(engine::KeyCode::C)) OnCalibrate_Pressed();
}

void CalibrationUI::OnPlay_Pressed() {
    // Start can call this too, without a button having been shown. If there is no earlier
    // calibration, nothing changes and the screen waits for the player.
    if (!ShortcutOffered()) return;
    begun_ = true;
    ShowShortcut(false);
    if (calibrateDescObj) calibrateDescObj->SetActive(false);
    if (calibrateButton) calibrateButton->Object().SetActive(false);
    if (GameManager* game = GameManager::Instance.Get()) game->PlayAmbientTrack(1);
    if (MainMode* mode = Mode()) mode->UseLastCalibration();
    // Read after UseLastCalibration, because calibrationText may have been rewritten by
    // OnCalibrationCompleted during that call. The prompt then holds keptInfo, a space and the
    // sword instruction; ShowShortcut(false) has already made it visible.
    if (engine::Text* prompt = calibratePrompt.Get(); prompt && calibrationText)
        prompt->text = keptInfo + " " + calibrationText->text;
}

void CalibrationUI::Start() {
    // Added before the switch below, since either choice may complete the calibration and the
    // event would otherwise be missed.
    if (MainMode* mode = Mode()) mode->CalibrationCompleted.Add(this, &CalibrationUI::OnCalibrationCompleted);
    if (Player* player = Player::Instance.Get()) player->hasSwung = false;
    ShowShortcut(ShortcutOffered());
    // The exchange puts onStart back to Wait before acting, so a request is used once.
    switch (std::exchange(onStart, OnStart::Wait)) {
        case OnStart::Calibrate: OnCalibrate_Pressed(); break;
        case OnStart::Play: OnPlay_Pressed(); break;
        case OnStart::Wait: break;
    }
}

// Has no ShortcutOffered test, unlike OnPlay_Pressed, because a player who has never calibrated
// must get through here as well.
void CalibrationUI::OnCalibrate_Pressed() {
    begun_ = true;
    ShowShortcut(false);
    // Track 1 whatever the level: the calibration's own ambience.
    if (GameManager* game = GameManager::Instance.Get()) game->PlayAmbientTrack(1);
    if (MainMode* mode = Mode()) mode->StartCalibration();
    if (calibrateDescObj) calibrateDescObj->SetActive(false);
    if (calibrateButton) calibrateButton->Object().SetActive(false);
    if (calibrationText) calibrationText->text = calibrationInfo;
}

void CalibrationUI::OnCalibrationCompleted() {
    if (calibrationText) {
        // Picks the instruction for the controls in use. A scheme whose own text is empty falls
        // back to drawSwordInfo, and the control words are filled in after that choice.
        const std::string& told = engine::PerScheme(engine::Device::Controls(), drawSwordInfo, mouseDrawSwordInfo,
                                                    keyboardDrawSwordInfo, trackerDrawSwordInfo, controllerDrawSwordInfo);
        calibrationText->text = engine::ControlWords::Fill(told.empty() ? drawSwordInfo : told);
    }
    // Removed so that another completion cannot add the swing listener a second time.
    if (MainMode* mode = Mode()) mode->CalibrationCompleted.Remove(this, &CalibrationUI::OnCalibrationCompleted);
    // Listening starts only now, so swings made while calibrating do not start play.
    if (Player* player = Player::Instance.Get()) player->PlayerWeaponSwing.Add(this, &CalibrationUI::OnSwordDrawn);
}

void CalibrationUI::OnSwordDrawn() {
    // One swing is enough; with the listener gone, the next ones in play do not start the game
    // again.
    if (Player* player = Player::Instance.Get()) player->PlayerWeaponSwing.Remove(this, &CalibrationUI::OnSwordDrawn);
    Close();
    if (MainMode* mode = Mode()) mode->StartGameplay();
}

void CalibrationUI::OnBackPressed() {
    // Dropped before the other screens change, so a calibration that ends meanwhile does not go on
    // to wait for a swing.
    if (MainMode* mode = Mode()) mode->CalibrationCompleted.Remove(this, &CalibrationUI::OnCalibrationCompleted);
    ModeSelectUI::Open();
    // Backing out of a retry's calibration leaves play: its HUD and lesson screens go, and so does
    // the calibration's ambience, rather than stay under the menus and into the next game.
    if (GameManager* game = GameManager::Instance.Get()) game->StopAllAmbientTracks();
    BattleUI::Close();
    GameTipUI::Close();
    ContinueUI::Close();
    Close();
}

void CalibrationUI::OnDestroy() {
    // A swing after the screen has gone must not start play, and a calibration that ends after it
    // has gone finds no listener.
    if (Player* player = Player::Instance.Get()) player->PlayerWeaponSwing.Remove(this, &CalibrationUI::OnSwordDrawn);
    // Often already removed by OnCalibrationCompleted or OnBackPressed, so this relies on Remove
    // accepting a listener that is no longer there.
    if (MainMode* mode = Mode()) mode->CalibrationCompleted.Remove(this, &CalibrationUI::OnCalibrationCompleted);
    Menu<CalibrationUI>::OnDestroy();
}

}  // namespace velkaro
