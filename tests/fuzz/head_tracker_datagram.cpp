// Any bytes at all: a pose comes out only of exactly 48, and its rotation is always a finite unit
// quaternion.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/tracker/HeadTrackerDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::HeadTrackerDatagram;
    auto pose = HeadTrackerDatagram::Parse(std::as_bytes(std::span(data, size)));
    if (!pose) return 0;
    if (size != HeadTrackerDatagram::kSize) __builtin_trap();
    engine::Quaternion q = pose->HeadRotation();
    for (float c : {q.x, q.y, q.z, q.w})
        if (!std::isfinite(c)) __builtin_trap();
    if (std::abs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1) > 1e-4f) __builtin_trap();
    return 0;
}
