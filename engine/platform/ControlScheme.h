#pragma once

#include <string_view>

namespace engine {

// What the player holds and wears, for the texts that name the controls: the phone with its
// wearable, or on a desktop the keyboard and mouse (the head turned by the mouse), a head tracker
// (with the keyboard and mouse for the hands), or a game controller.
enum class ControlScheme { Phone, KeyboardAndMouse, HeadTracker, Controller };

// The scheme's name in data files: "phone", "keyboard", "tracker", "controller".
constexpr std::string_view ControlSchemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::KeyboardAndMouse: return "keyboard";
        case ControlScheme::HeadTracker: return "tracker";
        case ControlScheme::Controller: return "controller";
        case ControlScheme::Phone: break;
    }
    return "phone";
}

}  // namespace engine
