#pragma once

#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace engine {

enum class PhoneRole { Sword, Head };

// One reading a phone's page sends, as a JSON object with one key:
//   {"motion":[x,y,z]}        acceleration in g, gravity included (sword)
//   {"touches":n}             fingers on the screen (sword)
//   {"head":[alpha,beta,gamma]}  the page's device orientation in degrees (head)
// The head phone lies on the cap, screen up and its top forward, so its compass turn is the yaw,
// its tilt the pitch and its sideways tilt the roll.
struct PhoneMessage {
    enum class Kind { Motion, Touches, Head };

    static constexpr float kLargestAcceleration = 64;  // g; phones' sensors saturate well below
    static constexpr int kMostTouches = 10;

    Kind kind = Kind::Motion;
    Vector3 value;    // the acceleration, or yaw, pitch and roll in degrees
    int touches = 0;

    // None for anything else: not JSON, another shape, a reading of the other role, a number that
    // is not finite or out of its range.
    static std::optional<PhoneMessage> Parse(std::string_view text, PhoneRole role);
};

}  // namespace engine
