#include "engine/tracker/HeadTrackerDatagram.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == sizeof(std::uint64_t));

// Assembled from the bytes, so the host's own byte order never matters.
double LittleEndianDouble(std::span<const std::byte, 8> b) {
    std::uint64_t bits = 0;
    for (std::size_t i = b.size(); i-- > 0;) bits = bits << 8 | std::to_integer<std::uint64_t>(b[i]);
    return std::bit_cast<double>(bits);
}

// A finite angle far out of range would overflow the float rotation; a whole number of turns
// changes nothing, so only the rest is kept.
float Degrees(double angle) { return static_cast<float>(std::remainder(angle, 360.0)); }

}  // namespace

std::optional<HeadTrackerDatagram> HeadTrackerDatagram::Parse(std::span<const std::byte> bytes) {
    if (bytes.size() != kSize) return std::nullopt;
    double v[6];
    for (std::size_t i = 0; i < 6; ++i) {
        v[i] = LittleEndianDouble(bytes.subspan(i * 8).first<8>());
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    return HeadTrackerDatagram{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// The trackers turn yaw, then pitch, then roll about the turned axes, as the scene does, and their
// yaw is positive to the right as the scene's is. Their pitch is positive looking up and their roll
// positive tilting to the right (clockwise seen from behind); the scene's pitch is positive looking
// down and its roll positive tilting to the left, so those two change sign.
Quaternion HeadTrackerDatagram::HeadRotation() const {
    return Quaternion::Euler(-Degrees(pitch), Degrees(yaw), -Degrees(roll));
}

}  // namespace engine
