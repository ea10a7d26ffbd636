#pragma once

#include <string_view>

#include "engine/Math.h"

namespace engine {

struct AudioClip;

// The trace's record of a request to a voice ("play", "play-delayed", "pause", "stop"), written the
// same by every backend that reports its requests: the object whose sound it is, the clip, the
// delay of a delayed start, and where a spatial voice stands.
void TraceAudioRequest(const char* op, std::string_view object, const AudioClip* clip, const float* delay, bool spatial,
                       Vector3 position);

}  // namespace engine
