#pragma once

#include <chrono>
#include <memory>

#include "runner/PhoneTexts.h"
#include "engine/platform/PhoneLink.h"

namespace engine {
class ScriptedInput;
class ScriptedHead;
}  // namespace engine

namespace velkaro {

class GameProbe;

// Hands a phone link's readings to the headless backends once a frame, through the seams a
// script's `accel`, `touch` and `head` use, and the game's vibrations and round back to the phone.
// The head phone connects the wearable while it is heard; a sword that falls silent lets go of
// the screen and lies still.
class PhoneFeed {
public:
    PhoneFeed(std::unique_ptr<engine::PhoneLink> link, engine::ScriptedInput& platform, engine::ScriptedHead& wearable,
              GameProbe& probe, PhoneTexts texts);

    // At the frame's input, before the script's commands.
    void Step();
    // At the end of the run: the counts of what the phones' link dropped, when they changed.
    void Finish();
    // Holds a frame back until wall-clock time has caught up with game time, so that a person
    // plays the run as they would the window.
    void Pace(double gameTime);

    engine::PhoneLink& Link() { return *link_; }

private:
    std::unique_ptr<engine::PhoneLink> link_;
    engine::ScriptedInput& platform_;
    engine::ScriptedHead& wearable_;
    GameProbe& probe_;
    PhoneTexts texts_;
    bool sword_ = false;
    bool head_ = false;
    int vibrations_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace velkaro
