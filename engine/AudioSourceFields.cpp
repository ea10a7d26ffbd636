#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/data/Fields.h"

// A sound source's fields, described above both sound and the data files, so that neither knows
// the other.
namespace engine {

namespace {

std::string Share(const nlohmann::json& v) {
    return v.get<float>() >= 0 && v.get<float>() <= 1 ? "" : "expected a share from 0 to 1, got " + detail::Describe(v);
}
std::string NotNegative(const nlohmann::json& v) {
    return v.get<float>() >= 0 ? "" : "expected a number, 0 or more, got " + detail::Describe(v);
}
std::string Positive(const nlohmann::json& v) {
    return v.get<float>() > 0 ? "" : "expected a number above 0, got " + detail::Describe(v);
}

}  // namespace

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Property("clip", &AudioSource::SetClip);
    f.Property("volume", &AudioSource::SetVolume);
    f.Property("loop", &AudioSource::SetLoop);
    f.Property("playOnAwake", &AudioSource::SetPlayOnAwake);
    f.Property("spatial", &AudioSource::SetSpatial);
    f.Property("group", &AudioSource::SetGroup);
    f.Property("duckUnder", &AudioSource::SetDuckUnder);
    f.Property("duckVolume", &AudioSource::SetDuckVolume, Share);
    f.Property("duckFade", &AudioSource::SetDuckFade, NotNegative);
    f.Property("referenceDistance", &AudioSource::SetReferenceDistance, Positive);
    f.Property("rolloff", &AudioSource::SetRolloff, NotNegative);
}

}  // namespace engine
