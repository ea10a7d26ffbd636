/*
 * Drives one settings button: a press, a direction or a captured key becomes a new stored value,
 * which the label and speech then tell. Step and Adjust both go through Change, which holds a
 * silencing value back until it is asked for again. A key or controller binding goes another way:
 * Step starts a capture, and Update polls for its result on later frames. The waiting_ and
 * confirming_ flags carry these two unfinished states between calls, and OnDisable ends both.
 */
#include "screens/SettingButton.h"

#include <nlohmann/json.hpp>

#include "core/PlayerSettings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/Services.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "menus/ScreenTexts.h"

namespace velkaro {

namespace {

// An empty string accepts the value; other text is the error message.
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

void SettingButton::OnDisable() {
    // The question is dropped first, since the return below would skip it when no capture is
    // running.
    CancelConfirm();
    if (!waiting_) return;
    waiting_ = false;
    if (auto& platform = GetWorld().GetServices().platform) platform->CancelCapture();
}

void SettingButton::Step() {
    engine::BindingKind kind;
    engine::BoundAction action;
    if (PlayerSettings::BindingOf(setting, kind, action)) {
        auto& platform = GetWorld().GetServices().platform;
        if (platform && platform->CaptureBinding(kind)) {
            waiting_ = true;
            const PlayerSetting* s = PlayerSettings::Find(setting);
            std::string ask = std::string(s->label) + (kind == engine::BindingKind::Key ? ": press the new key" : ": press the new button");
            if (auto* label = Object().GetComponentInChildren<engine::Text>()) label->text = ask;
            Say(ask + ", or Escape to keep it");
            return;
        }
    }
    Change(PlayerSettings::Stepped(setting));
}

void SettingButton::Adjust(int direction) {
    if (!waiting_) Change(PlayerSettings::Adjusted(setting, direction));
}

void SettingButton::Change(int value) {
    // Say 0 silences and 3 is stored: the first Change(0) sets pending_ to 0 and returns with 3
    // still stored, and a second Change(0) matches pending_ and is saved. A different silencing
    // value is asked about afresh.
    if (PlayerSettings::Silences(setting, value) && PlayerSettings::Get(setting) != value &&
        !(confirming_ && pending_ == value)) {
        confirming_ = true;
        pending_ = value;
        auto& speech = GetWorld().GetServices().speech;
        // Asked at full volume: the player must hear what they are about to lose.
        if (speech) speech->SetVolume(1.0f);
        const ScreenTexts& texts = ScreenTexts::For(engine::Resources::Library().AssetsFolder());
        Say(PlayerSettings::Label(setting, value) + ". " + texts.Line(setting == "SpeechOn" ? "ConfirmSpeechOff" : "ConfirmSilence"));
        return;
    }
    confirming_ = false;
    PlayerSettings::Set(setting, value);
    Show();
    Say(PlayerSettings::Label(setting));
}

void SettingButton::CancelConfirm() {
    if (!confirming_) return;
    confirming_ = false;
    PlayerSettings::Apply();  // the speech's own volume again
}

void SettingButton::Update() {
    // The question lasts only while the button has the focus, so a press after coming back asks
    // again.
    if (const auto* button = Object().GetComponent<engine::Button>(); confirming_ && button && !button->focused) {
        CancelConfirm();
        Show();
    }
    if (!waiting_) return;
    auto& platform = GetWorld().GetServices().platform;
    int code = platform ? platform->TakeCaptured() : engine::Platform::kCaptureCancelled;
    // -1 means nothing has been captured yet. Another negative code ends the wait with the old
    // binding kept, and a missing platform counts as cancelled so that the wait can't go on for
    // ever.
    if (code == -1) return;
    waiting_ = false;
    const std::string refused = code >= 0 ? PlayerSettings::BindingRefused(setting, code) : std::string();
    if (code >= 0 && refused.empty()) PlayerSettings::Set(setting, code);
    Show();
    Say(refused.empty() ? PlayerSettings::Label(setting) : refused + ". " + PlayerSettings::Label(setting));
}

void SettingButton::Show() {
    if (auto* label = Object().GetComponentInChildren<engine::Text>()) label->text = PlayerSettings::Label(setting);
}

void SettingButton::Say(const std::string& text) {
    if (auto& speech = GetWorld().GetServices().speech) speech->Speak(text, true);
}

}  // namespace velkaro
