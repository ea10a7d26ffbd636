#include "engine/audio/AudioRequestTrace.h"

#include <string>
#include <vector>

#include "engine/Trace.h"
#include "engine/audio/AudioClip.h"

namespace engine {

void TraceAudioRequest(const char* op, std::string_view object, const AudioClip* clip, const float* delay, bool spatial,
                       Vector3 position) {
    if (!Trace::Enabled()) return;
    std::vector<TraceField> fields;
    fields.reserve(5);
    fields.emplace_back("op", op);
    fields.emplace_back("object", object);
    fields.emplace_back("clip", clip ? clip->name : std::string());
    if (delay) fields.emplace_back("delay", *delay);
    if (spatial) fields.emplace_back("pos", position);
    Trace::Emit("audio", fields);
}

}  // namespace engine
