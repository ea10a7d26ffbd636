#pragma once

#include <string>
#include <string_view>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "menus/Menu.h"

namespace velkaro {

// Change the wearable, ask for support by mail; its close button or the back key closes it.
class SettingsUI : public Menu<SettingsUI> {
public:
    void OnChangeDevice_Pressed();
    void OnRecalibrate_Pressed() {}
    void OnSupport_Pressed();
    // Shown only where the content's settings give a support address.
    engine::Handle<engine::GameObject> supportButton;
    void Start() override;
    void OnClose_Pressed() { Close(); }

    // The support mail link: the address from the game's settings, subject and body escaped.
    static std::string SupportMailURL();
    // Percent-encodes UTF-8 text byte by byte for a mail link; spaces become %20.
    static std::string MyEscapeURL(std::string_view text);

    static void Describe(engine::Fields<SettingsUI>& f);
};

}  // namespace velkaro
