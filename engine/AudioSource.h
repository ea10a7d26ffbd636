#pragma once

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {

template <class T>
class Fields;

// Plays one clip. In the headless backend a clip plays for its length in game time, and every
// request goes to the trace as an "audio" record.
class AudioSource : public Component {
public:
    const AudioClip* Clip() const { return clip_; }
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Plays whenever the source becomes enabled on an active object.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    // 3D sources sound from where their object is.
    bool Spatial() const { return spatial_; }
    void SetSpatial(bool s) { spatial_ = s; }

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

    static void Describe(Fields<AudioSource>& f);

private:
    enum class State { Stopped, Playing, Paused };
    void Report(const char* op, float delay, bool withDelay) const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool spatial_ = false;
    State state_ = State::Stopped;
    double startAt_ = 0;       // game time at which the clip (re)started or will start
    double pausedOffset_ = 0;  // seconds into the clip when paused
    Handle<GameObject> reporter_;
};

}  // namespace engine
