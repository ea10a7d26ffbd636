/*
 * Keeps a source's settings in the component and passes them on to a voice of the world's current
 * audio device. Setters reach the voice only through Existing, so they just store the value while
 * the source has no voice on that device. Requests go through Device, which makes the voice when
 * needed and gives it all the stored settings. The device handle and the voice number belong
 * together: a number means something only on the device that gave it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {

AudioSource::~AudioSource() {
    if (AudioDevice* device = device_.Get()) device->DestroyVoice(voice_);
}

AudioDevice& AudioSource::Device() {
    AudioDevice& current = *GetWorld().GetServices().audio;
    if (device_.Get() == &current) return current;
    // The world's device has been swapped: the old one, if it still lives, gets its voice back
    // before the number is overwritten and lost.
    if (AudioDevice* old = device_.Get()) old->DestroyVoice(voice_);
    device_ = &current;
    voice_ = current.CreateVoice();
    current.SetClip(voice_, clip_);
    current.SetVolume(voice_, volume_);
    current.SetLoop(voice_, loop_);
    current.SetSpatial(voice_, spatial_);
    current.SetMix(voice_, mix_);
    if (spatial_) current.Follow(voice_, &Object());
    return current;
}

AudioDevice* AudioSource::Existing() const {
    AudioDevice* device = device_.Get();
    // After a swap this is null until the next request, so the old device's number is not used on
    // the new one.
    return device && device == GetWorld().GetServices().audio.get() ? device : nullptr;
}

VoiceRequest AudioSource::Prepare(AudioDevice& device) {
    // Follow places the voice only at the next Sync; without this, a sound started now would begin
    // from an older position.
    if (spatial_) device.SetPosition(voice_, Object().GetTransform().Position());
    GameObject* reporter = reporter_ ? reporter_.Get() : &Object();
    return VoiceRequest{reporter->Name(), IsActiveAndEnabled()};
}

void AudioSource::SetClip(const AudioClip* clip) {
    clip_ = clip;
    if (AudioDevice* device = Existing()) device->SetClip(voice_, clip_);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (AudioDevice* device = Existing()) device->SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioDevice* device = Existing()) device->SetLoop(voice_, loop_);
}

void AudioSource::SetSpatial(bool s) {
    spatial_ = s;
    AudioDevice* device = Existing();
    if (!device) return;
    device->SetSpatial(voice_, spatial_);
    if (spatial_) device->Follow(voice_, &Object());
    else device->Unfollow(voice_);
}

void AudioSource::SetMix(const VoiceMix& mix) {
    mix_ = mix;
    if (AudioDevice* device = Existing()) device->SetMix(voice_, mix_);
}

// Each of these changes one field and hands over the whole mix, since the device takes no single
// fields.
void AudioSource::SetGroup(std::string group) { mix_.group = std::move(group); SetMix(mix_); }
void AudioSource::SetDuckUnder(std::string group) { mix_.duckUnder = std::move(group); SetMix(mix_); }
void AudioSource::SetDuckVolume(float share) { mix_.duckVolume = share; SetMix(mix_); }
void AudioSource::SetDuckFade(float seconds) { mix_.duckFade = seconds; SetMix(mix_); }
void AudioSource::SetAlsoDuckUnder(std::string group) { mix_.alsoDuckUnder = std::move(group); SetMix(mix_); }
void AudioSource::SetAlsoDuckVolume(float share) { mix_.alsoDuckVolume = share; SetMix(mix_); }
void AudioSource::SetFadeIn(float seconds) { mix_.fadeIn = seconds; SetMix(mix_); }
void AudioSource::SetFadeOut(float seconds) { mix_.fadeOut = seconds; SetMix(mix_); }
void AudioSource::SetReferenceDistance(float metres) { mix_.referenceDistance = metres; SetMix(mix_); }
void AudioSource::SetRolloff(float rolloff) { mix_.rolloff = rolloff; SetMix(mix_); }
void AudioSource::SetBehindHighs(float share) { mix_.behindHighs = share; SetMix(mix_); }
void AudioSource::SetDirect(bool direct) { mix_.direct = direct; SetMix(mix_); }

void AudioSource::Play() {
    // A statement of its own because Device may replace voice_, which must be settled before it is
    // read as an argument below.
    AudioDevice& device = Device();
    device.Play(voice_, Prepare(device));
}

void AudioSource::PlayDelayed(float delaySeconds) {
    AudioDevice& device = Device();
    device.PlayDelayed(voice_, delaySeconds, Prepare(device));
}

void AudioSource::Pause() {
    AudioDevice& device = Device();
    device.Pause(voice_, Prepare(device));
}

void AudioSource::Stop() {
    AudioDevice& device = Device();
    device.Stop(voice_, Prepare(device));
}

bool AudioSource::IsPlaying() const {
    // Through Existing, so that asking makes no voice; a disabled source answers false whatever
    // the device says.
    AudioDevice* device = Existing();
    return device && IsActiveAndEnabled() && device->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    if (AudioDevice* device = Existing()) device->Silence(voice_);
}


}  // namespace engine
