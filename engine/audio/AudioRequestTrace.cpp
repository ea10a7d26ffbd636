#include "engine/audio/AudioRequestTrace.h"

#include <span>
#include <string_view>

#include "engine/Trace.h"
#include "engine/audio/AudioClip.h"

namespace engine {

void TraceAudioRequest(const char* op, std::string_view object, const AudioClip* clip, const float* delay, bool spatial,
                       Vector3 position) {
    if (!Trace::Enabled()) return;
    // Kept on the stack, the delay and the place only when the request has them.
    TraceField fields[] = {{"op", op}, {"object", object}, {"clip", clip ? std::string_view(clip->name) : std::string_view()},
                           {"delay", delay ? *delay : 0.0f}, {"pos", position}};
    std::size_t count = 3;
    if (delay) ++count;
    if (spatial) fields[count++] = fields[4];
    Trace::Emit("audio", std::span<const TraceField>(fields, count));
}

}  // namespace engine
