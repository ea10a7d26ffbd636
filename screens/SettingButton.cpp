#include "screens/SettingButton.h"

#include "core/PlayerSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace velkaro {

namespace {

std::string CheckSetting(const nlohmann::json& value) {
    if (!value.is_string()) return "a setting's key is text";
    return PlayerSettings::Find(value.get<std::string>()) ? "" : "no setting is called \"" + value.get<std::string>() + "\"";
}

}  // namespace

void SettingButton::Describe(engine::Fields<SettingButton>& f) {
    f.Field("setting", &SettingButton::setting, CheckSetting);
}

void SettingButton::Awake() {
    // Each its own handler, so a script presses "SettingsUI.StepMasterVolume".
    if (auto* button = Object().GetComponent<engine::Button>()) button->AddCall(this, "Step" + setting, &SettingButton::Step);
}

void SettingButton::Step() {
    PlayerSettings::Step(setting);
    Show();
}

void SettingButton::Show() {
    if (auto* label = Object().GetComponentInChildren<engine::Text>()) label->text = PlayerSettings::Label(setting);
}

}  // namespace velkaro
