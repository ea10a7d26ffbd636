#pragma once

namespace velkaro {

// What the player plays with: the phone (the sword, with its wearable for the head), or at the
// desktop the mouse turning the head, the keyboard alone, a game controller, or a head tracker
// with the keyboard and mouse for the hands.
enum class PlayerInput { Phone, Mouse, Keyboard, Controller, Tracker };

}  // namespace velkaro
