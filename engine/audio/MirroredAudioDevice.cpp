/*
 * Passes requests and settings on to two devices, so that the mirror is told what the first is
 * told. Callers use the first device's voice numbers and get its answer from IsPlaying; the mirror
 * numbers its voices itself, and Mirrored() translates before each call to it. Followed objects
 * and the listener object stay in this object's base class, whose Sync places them through the
 * overrides here and then calls Commit, which syncs both devices.
 */
#include "engine/audio/MirroredAudioDevice.h"

namespace engine {

MirroredAudioDevice::MirroredAudioDevice(std::unique_ptr<AudioDevice> first, std::shared_ptr<AudioDevice> mirror)
    : first_(std::move(first)), mirror_(std::move(mirror)) {}

MirroredAudioDevice::~MirroredAudioDevice() {
    // The mirror is shared and may live on, so the voices made on it are given back here; first_
    // goes with this object.
    for (Voice m : mirrored_)
        if (m != kNoVoice) mirror_->DestroyVoice(m);
}

AudioDevice::Voice MirroredAudioDevice::Mirrored(Voice voice) const {
    // Voice n is kept at index n - 1, since 0 is kNoVoice: with mirrored_ holding {4, 7}, voice 2
    // gives 7, while 0 and 3 give kNoVoice.
    return voice != kNoVoice && voice <= mirrored_.size() ? mirrored_[voice - 1] : kNoVoice;
}

AudioDevice::Voice MirroredAudioDevice::CreateVoice() {
    Voice voice = first_->CreateVoice();
    if (voice == kNoVoice) return voice;
    // The first device may number its voices with gaps: voice 5 after voice 2 grows the table to
    // five places, with kNoVoice in those of 3 and 4.
    if (mirrored_.size() < voice) mirrored_.resize(voice, kNoVoice);
    mirrored_[voice - 1] = mirror_->CreateVoice();
    return voice;
}

void MirroredAudioDevice::ReleaseVoice(Voice voice) {
    first_->DestroyVoice(voice);
    if (Voice m = Mirrored(voice)) {
        mirror_->DestroyVoice(m);
        // Cleared so that the destructor does not destroy the mirror's voice a second time.
        mirrored_[voice - 1] = kNoVoice;
    }
}

void MirroredAudioDevice::SetClip(Voice voice, const AudioClip* clip) {
    first_->SetClip(voice, clip);
    mirror_->SetClip(Mirrored(voice), clip);
}

void MirroredAudioDevice::SetVolume(Voice voice, float volume) {
    first_->SetVolume(voice, volume);
    mirror_->SetVolume(Mirrored(voice), volume);
}

void MirroredAudioDevice::SetLoop(Voice voice, bool loop) {
    first_->SetLoop(voice, loop);
    mirror_->SetLoop(Mirrored(voice), loop);
}

void MirroredAudioDevice::SetSpatial(Voice voice, bool spatial) {
    first_->SetSpatial(voice, spatial);
    mirror_->SetSpatial(Mirrored(voice), spatial);
}

void MirroredAudioDevice::SetPosition(Voice voice, Vector3 position) {
    first_->SetPosition(voice, position);
    mirror_->SetPosition(Mirrored(voice), position);
}

void MirroredAudioDevice::SetMix(Voice voice, const VoiceMix& mix) {
    first_->SetMix(voice, mix);
    mirror_->SetMix(Mirrored(voice), mix);
}

void MirroredAudioDevice::Play(Voice voice, const VoiceRequest& request) {
    first_->Play(voice, request);
    mirror_->Play(Mirrored(voice), request);
}

void MirroredAudioDevice::PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) {
    first_->PlayDelayed(voice, delaySeconds, request);
    mirror_->PlayDelayed(Mirrored(voice), delaySeconds, request);
}

void MirroredAudioDevice::Pause(Voice voice, const VoiceRequest& request) {
    first_->Pause(voice, request);
    mirror_->Pause(Mirrored(voice), request);
}

void MirroredAudioDevice::Stop(Voice voice, const VoiceRequest& request) {
    first_->Stop(voice, request);
    mirror_->Stop(Mirrored(voice), request);
}

void MirroredAudioDevice::Silence(Voice voice) {
    first_->Silence(voice);
    mirror_->Silence(Mirrored(voice));
}

bool MirroredAudioDevice::IsPlaying(Voice voice) const { return first_->IsPlaying(voice); }

void MirroredAudioDevice::Append(Voice voice, std::shared_ptr<const AudioSamples> samples) {
    first_->Append(voice, samples);
    mirror_->Append(Mirrored(voice), std::move(samples));
}

void MirroredAudioDevice::SetMasterVolume(float volume) {
    // The base class keeps the value MasterVolume() returns, so it is set here too; SetGroupVolume
    // does the same for GroupVolume().
    AudioDevice::SetMasterVolume(volume);
    first_->SetMasterVolume(volume);
    mirror_->SetMasterVolume(volume);
}

void MirroredAudioDevice::SetGroupVolume(std::string_view group, float volume) {
    AudioDevice::SetGroupVolume(group, volume);
    first_->SetGroupVolume(group, volume);
    mirror_->SetGroupVolume(group, volume);
}

void MirroredAudioDevice::SetHrtf(bool on) {
    first_->SetHrtf(on);
    mirror_->SetHrtf(on);
}

void MirroredAudioDevice::SetListener(Vector3 position, Quaternion rotation) {
    first_->SetListener(position, rotation);
    mirror_->SetListener(position, rotation);
}

void MirroredAudioDevice::SetPaused(bool paused) {
    first_->SetPaused(paused);
    mirror_->SetPaused(paused);
}

// Positions were handed on as they came; each device now does its own part of the sync.
void MirroredAudioDevice::Commit() {
    first_->Sync();
    mirror_->Sync();
}

}  // namespace engine
