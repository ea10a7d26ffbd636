#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Two devices told the same things: the first answers for the game (whether a voice plays, and its
// record of requests), the second only hears, to mix what the first reckons. A run whose sound is
// also mixed thus plays exactly as one that is not.
class MirroredAudioDevice : public AudioDevice {
public:
    MirroredAudioDevice(std::unique_ptr<AudioDevice> first, std::shared_ptr<AudioDevice> mirror);
    ~MirroredAudioDevice() override;

    Voice CreateVoice() override;
    void SetClip(Voice voice, const AudioClip* clip) override;
    void SetVolume(Voice voice, float volume) override;
    void SetLoop(Voice voice, bool loop) override;
    void SetSpatial(Voice voice, bool spatial) override;
    void SetPosition(Voice voice, Vector3 position) override;
    void SetMix(Voice voice, const VoiceMix& mix) override;

    void Play(Voice voice, const VoiceRequest& request) override;
    void PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) override;
    void Pause(Voice voice, const VoiceRequest& request) override;
    void Stop(Voice voice, const VoiceRequest& request) override;
    void Silence(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void Append(Voice voice, std::shared_ptr<const AudioSamples> samples) override;

    void SetMasterVolume(float volume) override;
    void SetGroupVolume(std::string_view group, float volume) override;
    void SetHrtf(bool on) override;
    void SetListener(Vector3 position, Quaternion rotation) override;
    void SetPaused(bool paused) override;

protected:
    void ReleaseVoice(Voice voice) override;
    void Commit() override;

private:
    Voice Mirrored(Voice voice) const;

    std::unique_ptr<AudioDevice> first_;
    std::shared_ptr<AudioDevice> mirror_;
    std::vector<Voice> mirrored_;  // the mirror's voice for the first's voice v, at v - 1
};

}  // namespace engine
