/*
 * Leads from the rules to calibration, back to mode selection, or, in review, just closes.
 * ShortcutOffered decides for the hint, the C key and Continue alike, so the three agree on
 * whether calibrating can be skipped.
 */
#include "screens/RulesUI.h"

#include "core/GameManager.h"
#include "engine/platform/Input.h"
#include "screens/CalibrationUI.h"
#include "screens/ModeSelectUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void RulesUI::Describe(engine::Fields<RulesUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("shortcutObj", &RulesUI::shortcutObj);
    f.Method("OnContinue_Pressed", &RulesUI::OnContinue_Pressed);
}

bool RulesUI::ShortcutOffered() const {
    GameManager* game = GameManager::Instance.Get();
    return !reviewOnly && game && game->hasCalibrated;
}

void RulesUI::Start() {
    if (shortcutObj) shortcutObj->SetActive(ShortcutOffered());
}

void RulesUI::Update() {
    // Checked again each frame, so the key goes dead once reviewOnly is set, even after Start.
    if (!ShortcutOffered() || !engine::Input::GetKeyDown(engine::KeyCode::C)) return;
    Close();
    CalibrationUI::Open();
    if (CalibrationUI* calibration = CalibrationUI::Instance.Get()) calibration->onStart = CalibrationUI::OnStart::Calibrate;
}

void RulesUI::OnContinue_Pressed() {
    Close();
    if (reviewOnly) return;
    const bool keep = ShortcutOffered();
    CalibrationUI::Open();
    // Without an earlier calibration, onStart is left as the calibration screen has it.
    if (CalibrationUI* calibration = CalibrationUI::Instance.Get(); calibration && keep)
        calibration->onStart = CalibrationUI::OnStart::Play;
}

void RulesUI::OnBackPressed() {
    Close();
    if (reviewOnly) return;
    ModeSelectUI::Open();
}

}  // namespace velkaro
