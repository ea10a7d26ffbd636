#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A sound as float frames, channels interleaved.
struct AudioSamples {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> data;

    std::size_t Frames() const { return channels > 0 ? data.size() / static_cast<std::size_t>(channels) : 0; }
};

}  // namespace engine
