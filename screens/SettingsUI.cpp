/*
 * Lets the player reopen the wearable's connection panel or write to support through a mail link.
 * Start and OnSupport_Pressed both depend on the support address in GameSettings: without one the
 * button is hidden and a press does nothing. With one, SupportMailURL joins the address to the
 * fixed subject and body, each passed through MyEscapeURL.
 */
#include "screens/SettingsUI.h"

#include <string_view>

#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "engine/platform/Device.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

constexpr std::string_view kSupportSubject = "Velkaro Support";
constexpr std::string_view kSupportBody =
    "Velkaro Support\n"
    "Please report your issue here:\n"
    "*******\n"
    "Please don't remove anything below this line when emailing support. It has information to help us support you.\n"
    "------------------------";

// Letters, digits and - . _ ~ ( ) * are not in the set, so MyEscapeURL copies them unchanged.
bool EscapedPunctuation(unsigned char c) {
    static constexpr std::string_view set = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return set.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

void SettingsUI::Describe(engine::Fields<SettingsUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("supportButton", &SettingsUI::supportButton);
    f.Method("OnChangeDevice_Pressed", &SettingsUI::OnChangeDevice_Pressed);
    f.Method("OnRecalibrate_Pressed", &SettingsUI::OnRecalibrate_Pressed);
    f.Method("OnSupport_Pressed", &SettingsUI::OnSupport_Pressed);
    f.Method("OnClose_Pressed", &SettingsUI::OnClose_Pressed);
}

void SettingsUI::OnChangeDevice_Pressed() {
    // Nothing listens for the panel here: with the flag down, the next entry into the front end
    // runs the connection step again.
    if (GameManager* gm = GameManager::Instance.Get()) gm->hasPreviouslyConnected = false;
    engine::ConnectionPanel::ShowToChange();
}

void SettingsUI::Start() {
    if (engine::GameObject* support = supportButton.Get()) support->SetActive(!GameSettings::Current().supportEmail.empty());
}

void SettingsUI::OnSupport_Pressed() {
    // Start can hide only a button that data has linked, so the address is tested here too.
    if (!GameSettings::Current().supportEmail.empty()) engine::Device::OpenURL(SupportMailURL());
}

std::string SettingsUI::SupportMailURL() {
    return "mailto:" + GameSettings::Current().supportEmail + "?subject=" + MyEscapeURL(kSupportSubject) +
           "&body=" + MyEscapeURL(kSupportBody);
}

std::string SettingsUI::MyEscapeURL(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so that bytes above 0x7F don't turn into negative indexes into hex.
    for (unsigned char c : text) {
        if (c == ' ') {
            out += "%20";
        } else if (c < 0x20 || c > 0x7E || EscapedPunctuation(c)) {
            out += '%';
            // High half first: a line break, 0x0A, becomes %0a, and the two bytes C3 A9 of an
            // accented e become %c3%a9.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace velkaro
