/*
 * Binds data-file names to AudioSource's setters rather than to its members, so a value from data
 * passes through the same checks as one set from code; bounded numbers also carry a range.
 */
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/data/Fields.h"

// A sound source's fields, described above both sound and the data files, so that neither knows
// the other.
namespace engine {

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Property("clip", &AudioSource::SetClip);
    // Same bounds as SetVolume's own clamp; if only this range were widened, 1.5 would pass here
    // and still end up as 1.
    f.Property("volume", &AudioSource::SetVolume, Range::From(0, 1));
    f.Property("loop", &AudioSource::SetLoop);
    // Only stores the flag; the sound starts when the source is next enabled, so the value must be
    // in place before then.
    f.Property("playOnAwake", &AudioSource::SetPlayOnAwake);
    f.Property("spatial", &AudioSource::SetSpatial);
    f.Property("group", &AudioSource::SetGroup);
    f.Property("duckUnder", &AudioSource::SetDuckUnder);
    f.Property("duckVolume", &AudioSource::SetDuckVolume, Range::From(0, 1));
    f.Property("duckFade", &AudioSource::SetDuckFade, Range::From(0, 60));
    f.Property("alsoDuckUnder", &AudioSource::SetAlsoDuckUnder);
    f.Property("alsoDuckVolume", &AudioSource::SetAlsoDuckVolume, Range::From(0, 1));
    f.Property("fadeIn", &AudioSource::SetFadeIn, Range::From(0, 60));
    f.Property("fadeOut", &AudioSource::SetFadeOut, Range::From(0, 60));
    // Above, unlike From on the other ranges, leaves out the lower bound, so a distance of zero is
    // not accepted.
    f.Property("referenceDistance", &AudioSource::SetReferenceDistance, Range::Above(0, 1000));
    f.Property("rolloff", &AudioSource::SetRolloff, Range::From(0, 100));
    f.Property("behindHighs", &AudioSource::SetBehindHighs, Range::From(0, 1));
    f.Property("direct", &AudioSource::SetDirect);
}

}  // namespace engine
