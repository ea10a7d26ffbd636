#pragma once

#include "engine/Math.h"
#include "engine/platform/Platform.h"

namespace engine {

// The current frame's input.
class Input {
public:
    static int TouchCount();
    static bool GetKeyDown(KeyCode key);
    static Vector3 Acceleration();
};

}  // namespace engine
