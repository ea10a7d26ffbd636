#pragma once

#include <string_view>

namespace engine {

// What the player holds and wears, for the texts that name the controls: the phone with its
// wearable, or on a desktop the keyboard and mouse (the head turned by the mouse), a head tracker
// (with the keyboard and mouse for the hands), a game controller, or the keyboard alone (the head
// turned by keys).
enum class ControlScheme { Phone, KeyboardAndMouse, HeadTracker, Controller, Keyboard };

// The scheme's name in data files: "phone", "mouse", "tracker", "controller", "keyboard".
constexpr std::string_view ControlSchemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::KeyboardAndMouse: return "mouse";
        case ControlScheme::HeadTracker: return "tracker";
        case ControlScheme::Controller: return "controller";
        case ControlScheme::Keyboard: return "keyboard";
        case ControlScheme::Phone: break;
    }
    return "phone";
}

// Of one value per scheme, the one for `scheme`: what a component keeps in a field for each.
template <class T>
constexpr const T& PerScheme(ControlScheme scheme, const T& phone, const T& mouse, const T& keyboard, const T& tracker,
                             const T& controller) {
    switch (scheme) {
        case ControlScheme::KeyboardAndMouse: return mouse;
        case ControlScheme::Keyboard: return keyboard;
        case ControlScheme::HeadTracker: return tracker;
        case ControlScheme::Controller: return controller;
        case ControlScheme::Phone: break;
    }
    return phone;
}

}  // namespace engine
