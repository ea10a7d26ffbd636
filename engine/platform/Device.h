#pragma once

#include <string_view>

#include "engine/platform/Platform.h"

namespace engine {

// The phone's own services.
class Device {
public:
    static void Vibrate();
    static void SetSleepTimeout(int timeout);  // Platform::kNeverSleep or kSystemSleepSetting
    static int SleepTimeout();
    static Resolution CurrentResolution();
    static void Quit();
    static void OpenURL(std::string_view url);
    static ControlScheme Controls();
};

}  // namespace engine
