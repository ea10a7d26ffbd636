#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/audio/VoiceMix.h"

namespace engine {

struct AudioClip;
struct AudioSamples;
class GameObject;

// Who made a request of a voice, for the device's record of requests.
struct VoiceRequest {
    std::string_view object;  // the object whose sound it is
    bool audible = true;      // false: the source is off, so the request is only recorded
};

// Where sound goes: one voice per audio source, one listener, and the device's own pause for the
// app's background. Sources forward every request here; a backend mixes, the headless one reckons.
//
// Which clock plays: a real backend's voices run on its mixed-sample clock, so a sound that has
// started plays out at its own speed whatever the game does: time scale 0 neither stops nor
// stretches it, and IsPlaying reads the mixer's state. Delayed starts are counted in game time (like
// the routines that ask for them), begin at the first sync at or past their time, and so wait
// while time scale is 0. The app's background pauses the whole device: every voice holds its place
// and the mixed-sample clock stops until the app returns. The headless device has no mixer: game
// time is its clock for everything, and since game time does not pass in the background, its pause
// changes nothing.
//
// Positions and facings are in the scene's axes (x right, y up, z forward).
class AudioDevice {
public:
    using Voice = std::uint32_t;
    static constexpr Voice kNoVoice = 0;

    AudioDevice();
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // --- voices ----------------------------------------------------------------------------------
    virtual Voice CreateVoice() = 0;
    void DestroyVoice(Voice voice);
    virtual void SetClip(Voice voice, const AudioClip* clip) = 0;
    // 0..1 of the voice's full loudness, before its group and the master turn it down. Up to
    // kMostVolume raises it over them: a question about silencing the game is heard in full.
    virtual void SetVolume(Voice voice, float volume) = 0;
    static constexpr float kMostVolume = 100.0f;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    // A spatial voice sounds from its position; any other sounds inside the listener's head.
    virtual void SetSpatial(Voice voice, bool spatial) = 0;
    virtual void SetPosition(Voice voice, Vector3 position) = 0;
    // Its group, ducking and fall-off with distance; only a mixing backend has use for them.
    virtual void SetMix(Voice, const VoiceMix&) {}

    // From the start (restarting a playing voice); resumes a paused one.
    virtual void Play(Voice voice, const VoiceRequest& request) = 0;
    virtual void PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) = 0;
    virtual void Pause(Voice voice, const VoiceRequest& request) = 0;
    virtual void Stop(Voice voice, const VoiceRequest& request) = 0;
    // Falls silent without a request: its source was switched off.
    virtual void Silence(Voice voice) = 0;
    // From a play request until the clip has ended (looping: until stopped or paused), a delayed
    // start included.
    virtual bool IsPlaying(Voice voice) const = 0;
    // Sound made while it plays (speech synthesised as it is said): `samples` are queued after what
    // the voice has queued, and the voice plays them at once if it had run dry or was stopped. The
    // voice's clip is put aside until its next Play. A device with no mixer ignores it.
    virtual void Append(Voice voice, std::shared_ptr<const AudioSamples> samples) {
        (void)voice;
        (void)samples;
    }

    // --- the player's settings --------------------------------------------------------------------
    // The whole mix, 0..1.
    virtual void SetMasterVolume(float volume) { master_ = volume; }
    float MasterVolume() const { return master_; }
    // Every voice whose mix group is `group`, as a share of its own volume, 0..1 (1 until set).
    virtual void SetGroupVolume(std::string_view group, float volume);
    float GroupVolume(std::string_view group) const;
    // Binaural rendering of spatial voices, where the backend has it.
    virtual void SetHrtf(bool on) { (void)on; }

    // --- listener --------------------------------------------------------------------------------
    virtual void SetListener(Vector3 position, Quaternion rotation) = 0;

    // --- the scene's side ------------------------------------------------------------------------
    // At every sync the voice is placed where the object is, until unfollowed or destroyed.
    void Follow(Voice voice, Handle<GameObject> object);
    void Unfollow(Voice voice);
    // At every sync the listener is placed at the object with its facing; with none it stays put.
    void SetListenerObject(Handle<GameObject> object) { listenerObject_ = std::move(object); }
    const Handle<GameObject>& ListenerObject() const { return listenerObject_; }

    // Once a frame, after the frame's steps and routines: moved objects are heard where they are now.
    void Sync();
    // The app goes to the background (true) or returns (false).
    virtual void SetPaused(bool paused) = 0;

    // Sources hold the device by handle: the app may swap it while they live.
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

protected:
    virtual void ReleaseVoice(Voice voice) = 0;
    // Before the sync places anything.
    virtual void BeginSync() {}
    // The backend's part of the sync, after the positions are set: due delayed starts begin and the
    // frame's changes are handed to the mixer together.
    virtual void Commit() {}

private:
    std::shared_ptr<detail::Life> life_;
    float master_ = 1;
    std::vector<std::pair<std::string, float>> groupVolumes_;
    std::vector<std::pair<Voice, Handle<GameObject>>> followed_;
    Handle<GameObject> listenerObject_;
};

}  // namespace engine
