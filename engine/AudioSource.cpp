/*
 * Models playback as arithmetic on game time: a request records a state and a start time, and
 * IsPlaying compares the clock with them. Nothing fires when a clip runs out, so state_ can still
 * say Playing afterwards; ask IsPlaying, not state_. Requests are traced before they are checked,
 * so one that has no effect still leaves a record.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::Play() {
    Report("play", 0, false);
    if (!IsActiveAndEnabled()) return;  // a source that is off cannot sound
    double now = GetWorld().Time();
    // Moves the start back by the offset: paused 3 s in and resumed at time 20, startAt_ becomes
    // 17. An offset of -2 gives 22, which keeps the 2 s of delay still to run.
    if (state_ == State::Paused)
        startAt_ = now - pausedOffset_;
    else
        startAt_ = now;
    state_ = State::Playing;
}

void AudioSource::PlayDelayed(float delaySeconds) {
    Report("play-delayed", delaySeconds, true);
    if (!IsActiveAndEnabled()) return;
    startAt_ = GetWorld().Time() + std::max(0.0f, delaySeconds);
    state_ = State::Playing;
}

void AudioSource::Pause() {
    Report("pause", 0, false);
    if (state_ != State::Playing) return;
    if (IsPlaying()) {
        pausedOffset_ = GetWorld().Time() - startAt_;  // negative while a delayed start is pending
        state_ = State::Paused;
    } else {
        state_ = State::Stopped;  // the clip had already ended
    }
}

void AudioSource::Stop() {
    Report("stop", 0, false);
    state_ = State::Stopped;
}

bool AudioSource::IsPlaying() const {
    if (state_ != State::Playing || !clip_ || !IsActiveAndEnabled()) return false;
    if (loop_) return true;
    return GetWorld().Time() < startAt_ + static_cast<double>(clip_->length);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { state_ = State::Stopped; }

void AudioSource::Report(const char* op, float delay, bool withDelay) const {
    if (!Trace::Enabled()) return;
    GameObject* reporter = reporter_ ? reporter_.Get() : &Object();
    std::vector<TraceField> fields;
    fields.reserve(5);
    fields.emplace_back("op", op);
    fields.emplace_back("object", reporter->Name());
    fields.emplace_back("clip", clip_ ? clip_->name : std::string());
    if (withDelay) fields.emplace_back("delay", delay);
    // The position is this source's own, even when reporter_ supplies the name above.
    if (spatial_) fields.emplace_back("pos", Object().GetTransform().Position());
    Trace::Emit("audio", fields);
}

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Property("clip", &AudioSource::SetClip);
    f.Property("volume", &AudioSource::SetVolume);
    f.Property("loop", &AudioSource::SetLoop);
    f.Property("playOnAwake", &AudioSource::SetPlayOnAwake);
    f.Property("spatial", &AudioSource::SetSpatial);
}

}  // namespace engine
