#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSamples.h"

namespace engine {

// A sound asset: its name (the file's stem) and its length in seconds. Its sound is read from the
// file when a device first needs it, or kept with the clip when it was made in memory.
struct AudioClip {
    std::string name;
    float length = 0;
    std::string path;
    std::shared_ptr<const AudioSamples> samples;
};

}  // namespace engine
