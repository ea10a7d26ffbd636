#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Silent playback reckoned from the current world's game time: a clip plays for its length, and
// every request goes to the trace as an "audio" record.
class HeadlessAudioDevice : public AudioDevice {
public:
    HeadlessAudioDevice();
    Voice CreateVoice() override;
    void SetClip(Voice voice, const AudioClip* clip) override;
    void SetVolume(Voice voice, float volume) override;
    void SetLoop(Voice voice, bool loop) override;
    void SetSpatial(Voice voice, bool spatial) override;
    void SetPosition(Voice voice, Vector3 position) override;

    void Play(Voice voice, const VoiceRequest& request) override;
    void PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) override;
    void Pause(Voice voice, const VoiceRequest& request) override;
    void Stop(Voice voice, const VoiceRequest& request) override;
    void Silence(Voice voice) override;
    bool IsPlaying(Voice voice) const override;

    void SetListener(Vector3 position, Quaternion rotation) override;
    void SetPaused(bool) override {}

    // What the device was last told; for tests.
    Vector3 ListenerPosition() const { return listenerPosition_; }
    Quaternion ListenerRotation() const { return listenerRotation_; }
    Vector3 Position(Voice voice) const;

protected:
    void ReleaseVoice(Voice voice) override;

private:
    enum class State { Stopped, Playing, Paused };
    struct Slot {
        bool used = false;
        const AudioClip* clip = nullptr;
        float volume = 1;
        bool loop = false;
        bool spatial = false;
        Vector3 position;
        State state = State::Stopped;
        double startAt = 0;       // game time at which the clip (re)started or will start
        double pausedOffset = 0;  // seconds into the clip when paused
    };

    Slot* Find(Voice voice);
    const Slot* Find(Voice voice) const;
    bool Sounding(const Slot& slot) const;
    void Report(const Slot& slot, const char* op, const VoiceRequest& request, const float* delay) const;

    std::vector<Slot> slots_;  // voice v is slot v - 1
    static constexpr std::size_t kRoom = 256;
    std::vector<Voice> free_;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
};

}  // namespace engine
