#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

enum class KeyCode { Escape, Minus, Equals, C };

struct Resolution {
    int width = 1080;
    int height = 1920;
};

// The phone as the game sees it: touches, keys, motion, vibration, screen, quitting and URLs.
// A backend reads its input for the frame in BeginFrame.
class Platform {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    virtual ~Platform() = default;

    virtual void BeginFrame() {}

    virtual int TouchCount() const = 0;
    // The key went down in this frame.
    virtual bool KeyDown(KeyCode key) const = 0;
    // Device acceleration in g, gravity included, in the phone's axes.
    virtual Vector3 Acceleration() const = 0;

    virtual void Vibrate() = 0;
    virtual void SetSleepTimeout(int timeout) = 0;
    virtual int SleepTimeout() const = 0;
    virtual Resolution CurrentResolution() const = 0;

    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Hands the address to the system's opener; never through a shell.
    virtual void OpenURL(std::string_view url) = 0;
};

}  // namespace engine
