#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

template <class T>
class Fields;

// Plays one clip through a voice of the world's audio device (AudioDevice.h says which clock plays).
class AudioSource : public Component {
public:
    ~AudioSource() override;

    const AudioClip* Clip() const { return clip_; }
    void SetClip(const AudioClip* clip);
    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Plays whenever the source becomes enabled on an active object.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    // 3D sources sound from where their object is.
    bool Spatial() const { return spatial_; }
    void SetSpatial(bool s);
    // Its place in the mix (VoiceMix.h): set in the source templates, so the mix is content.
    const VoiceMix& Mix() const { return mix_; }
    void SetMix(const VoiceMix& mix);

    // From the start (restarting a playing source); resumes a paused one.
    void Play();
    void PlayDelayed(float delaySeconds);
    void Pause();
    void Stop();
    // True from a play request until the clip has ended (looping: until stopped or paused),
    // a delayed start included.
    bool IsPlaying() const;

    // The object named in the trace for this source's requests (the object whose sound it is);
    // the source's own object when unset.
    void SetReportingObject(Handle<GameObject> object) { reporter_ = object; }

    void OnEnable() override;
    // A source switched off, or on an object made inactive, falls silent.
    void OnDisable() override;

    // In AudioSourceFields.cpp: the data files stand above sound, not below it.
    static void Describe(Fields<AudioSource>& f);

private:
    // The current device, with this source's voice on it (made with the source's settings on first need).
    AudioDevice& Device();
    // The current device if this source has a voice on it.
    AudioDevice* Existing() const;
    // Ready for a request: the voice exists and, if spatial, stands where the object is now.
    VoiceRequest Prepare(AudioDevice& device);
    void SetGroup(std::string group);
    void SetDuckUnder(std::string group);
    void SetDuckVolume(float share);
    void SetDuckFade(float seconds);
    void SetAlsoDuckUnder(std::string group);
    void SetAlsoDuckVolume(float share);
    void SetFadeIn(float seconds);
    void SetFadeOut(float seconds);
    void SetReferenceDistance(float metres);
    void SetRolloff(float rolloff);
    void SetBehindHighs(float share);
    void SetDirect(bool direct);

    const AudioClip* clip_ = nullptr;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool spatial_ = false;
    VoiceMix mix_;
    Handle<GameObject> reporter_;
    Handle<AudioDevice> device_;
    AudioDevice::Voice voice_ = AudioDevice::kNoVoice;
};

}  // namespace engine
