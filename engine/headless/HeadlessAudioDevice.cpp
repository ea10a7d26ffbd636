/*
 * Plays nothing aloud: a voice is a numbered slot with its settings, a state and a start time, and
 * whether it sounds is worked out when asked, from the world's game time and the clip's length.
 * Released numbers go to a free list and are handed out again. Methods that take a voice look it
 * up through Find, so a number not in use is ignored. Play, PlayDelayed, Pause and Stop report the
 * request first and change the state afterwards, so the trace also holds requests that have no
 * effect on playback.
 */
#include "engine/headless/HeadlessAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRequestTrace.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

double Now() { return World::Current().Time(); }

}  // namespace

HeadlessAudioDevice::HeadlessAudioDevice() {
    // Room for a battle's voices from the start: a source's first sound in play allocates nothing.
    slots_.reserve(kRoom);
    free_.reserve(kRoom);
}

// The most recently released number is used first. With two slots and none free, the new slot is
// voice 3, kept at index 2.
AudioDevice::Voice HeadlessAudioDevice::CreateVoice() {
    Voice voice;
    if (!free_.empty()) {
        voice = free_.back();
        free_.pop_back();
    } else {
        slots_.emplace_back();
        free_.reserve(slots_.size());  // so that releasing a voice in play allocates nothing
        voice = static_cast<Voice>(slots_.size());
    }
    // A reused slot still holds its last owner's clip, loop flag and times, so it is reset here.
    slots_[voice - 1] = Slot{};
    slots_[voice - 1].used = true;
    return voice;
}

// Find rejects a voice already released, so a number can't enter the free list twice and go to two
// owners.
void HeadlessAudioDevice::ReleaseVoice(Voice voice) {
    if (Slot* s = Find(voice)) {
        s->used = false;
        free_.push_back(voice);
    }
}

HeadlessAudioDevice::Slot* HeadlessAudioDevice::Find(Voice voice) {
    if (voice == kNoVoice || voice > slots_.size() || !slots_[voice - 1].used) return nullptr;
    return &slots_[voice - 1];
}

const HeadlessAudioDevice::Slot* HeadlessAudioDevice::Find(Voice voice) const {
    return const_cast<HeadlessAudioDevice*>(this)->Find(voice);
}

void HeadlessAudioDevice::SetClip(Voice voice, const AudioClip* clip) {
    if (Slot* s = Find(voice)) s->clip = clip;
}

void HeadlessAudioDevice::SetVolume(Voice voice, float volume) {
    if (Slot* s = Find(voice)) s->volume = volume;
}

void HeadlessAudioDevice::SetLoop(Voice voice, bool loop) {
    if (Slot* s = Find(voice)) s->loop = loop;
}

void HeadlessAudioDevice::SetSpatial(Voice voice, bool spatial) {
    if (Slot* s = Find(voice)) s->spatial = spatial;
}

void HeadlessAudioDevice::SetPosition(Voice voice, Vector3 position) {
    if (Slot* s = Find(voice)) s->position = position;
}

Vector3 HeadlessAudioDevice::Position(Voice voice) const {
    const Slot* s = Find(voice);
    return s ? s->position : Vector3{};
}

void HeadlessAudioDevice::Play(Voice voice, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (!s) return;
    Report(*s, "play", request, nullptr);
    if (!request.audible) return;
    double now = Now();
    // A resumed clip gets a start time in the past: paused 2 s in and resumed at 10, it starts at
    // 8. An offset of -1, from a pending delay, gives 11. From any other state the clip begins
    // anew.
    s->startAt = s->state == State::Paused ? now - s->pausedOffset : now;
    s->state = State::Playing;
}

void HeadlessAudioDevice::PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (!s) return;
    Report(*s, "play-delayed", request, &delaySeconds);
    if (!request.audible) return;
    // A negative delay counts as none, and a paused voice starts from the beginning, as its offset
    // isn't used here.
    s->startAt = Now() + std::max(0.0f, delaySeconds);
    s->state = State::Playing;
}

void HeadlessAudioDevice::Pause(Voice voice, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (!s) return;
    Report(*s, "pause", request, nullptr);
    if (s->state != State::Playing) return;
    if (request.audible && Sounding(*s)) {
        s->pausedOffset = Now() - s->startAt;  // negative while a delayed start is pending
        s->state = State::Paused;
    } else {
        s->state = State::Stopped;  // the clip had already ended
    }
}

void HeadlessAudioDevice::Stop(Voice voice, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (!s) return;
    Report(*s, "stop", request, nullptr);
    s->state = State::Stopped;
}

void HeadlessAudioDevice::Silence(Voice voice) {
    if (Slot* s = Find(voice)) s->state = State::Stopped;
}

bool HeadlessAudioDevice::IsPlaying(Voice voice) const {
    const Slot* s = Find(voice);
    return s && Sounding(*s);
}

// The state stays Playing after a clip runs out; only the time tells. A pending delayed start
// counts as sounding: a 2 s clip due at 6 sounds until 8.
bool HeadlessAudioDevice::Sounding(const Slot& s) const {
    if (s.state != State::Playing || !s.clip) return false;
    if (s.loop) return true;
    return Now() < s.startAt + static_cast<double>(s.clip->length);
}

void HeadlessAudioDevice::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void HeadlessAudioDevice::Report(const Slot& s, const char* op, const VoiceRequest& request, const float* delay) const {
    TraceAudioRequest(op, request.object, s.clip, delay, s.spatial, s.position);
}

}  // namespace engine
