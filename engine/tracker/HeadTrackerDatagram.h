#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "engine/Math.h"

namespace engine {

// One pose of the UDP protocol that desktop head trackers and phone tracking apps send: six
// little-endian IEEE doubles, X, Y, Z (centimetres) then yaw, pitch, roll (degrees), and nothing
// else. The fields hold the angles as the tracker sent them: yaw positive to the right, pitch
// positive looking up, roll positive tilting to the right.
class HeadTrackerDatagram {
public:
    static constexpr std::size_t kSize = 48;

    // None unless the datagram is exactly kSize bytes of six finite numbers.
    static std::optional<HeadTrackerDatagram> Parse(std::span<const std::byte> bytes);

    // The head's rotation in the scene's axes.
    Quaternion HeadRotation() const;

    double x = 0, y = 0, z = 0;
    double yaw = 0, pitch = 0, roll = 0;
};

}  // namespace engine
