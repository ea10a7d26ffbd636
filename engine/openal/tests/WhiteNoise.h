#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSamples.h"

namespace engine::testing {

// Mono white noise, the same every time: every band, so the ears differ as much as the head makes them.
inline AudioSamples WhiteNoise(int rate, float seconds) {
    AudioSamples s{rate, 1, std::vector<float>(static_cast<std::size_t>(static_cast<float>(rate) * seconds))};
    std::uint32_t state = 12345;
    for (auto& v : s.data) {
        state = state * 1664525u + 1013904223u;
        v = 0.5f * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f);
    }
    return s;
}

}  // namespace engine::testing
