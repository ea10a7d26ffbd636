#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/openal/OpenAlOptions.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

struct AudioSamples;

// 3D sound through OpenAL Soft, binaural through HRTF. Voices are OpenAL sources; the listener is
// the listener. Clips become buffers when first played: spatial voices take them mixed down to mono.
// A new clip sounds from the next play.
class OpenAlAudioDevice : public AudioDevice {
public:
    enum class Output {
        Speaker,   // the system's default output
        Null,      // no sound device opened: mixed in real time and thrown away
        Loopback,  // mixed only when Render asks (ALC_SOFT_loopback)
    };

    // The system's default output; when none opens, the null output (said once in the log).
    // The update size is set before OpenAL first reads its configuration, which it does once per
    // process: a configuration named by ALSOFT_CONF wins.
    static std::unique_ptr<OpenAlAudioDevice> Open(const OpenAlOptions& options = {});
    // For tests and measures. None if OpenAL cannot make one.
    static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(const OpenAlOptions& options = {});
    // A loopback device that mixes binaurally, as a recording of what a player hears needs; none,
    // with `error` set, when OpenAL cannot make one or mixes without HRTF.
    static std::unique_ptr<OpenAlAudioDevice> OpenBinauralLoopback(std::string& error);

    ~OpenAlAudioDevice() override;

    Output Kind() const { return output_; }
    bool HrtfOn() const { return hrtfOn_; }
    int Frequency() const { return frequency_; }
    // Loopback only: mixes `frames` stereo frames (left, right) into `out`; silence while paused.
    void Render(float* out, int frames);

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
    // Resets the device with HRTF asked for or not; HrtfOn says what it got.
    void SetHrtf(bool on) override;

    void SetListener(Vector3 position, Quaternion rotation) override;
    void SetPaused(bool paused) override;
    // Writes each request to the trace as the headless device does, for a front end whose trace
    // has no headless device beside this one to write them (a window's).
    void TraceRequests(bool on) { tracesRequests_ = on; }

protected:
    void ReleaseVoice(Voice voice) override;
    void BeginSync() override;
    void Commit() override;

private:
    enum class Start { None, Delayed, PausedDelayed };
    struct Slot {
        unsigned source = 0;  // 0: slot free
        const AudioClip* clip = nullptr;
        bool spatial = false;
        Vector3 position;
        float volume = 1;
        VoiceMix mix;
        float duck = 1;  // the share of its volume its ducking leaves it now
        float fade = 1;  // the share its fade in or out leaves it now
        bool stopping = false;  // fading out, to stop once silent
        float highs = 1;  // the share of its highs the head's shadow leaves it now
        Start start = Start::None;
        double startAt = 0;    // game time of a delayed start
        double remaining = 0;  // of a paused delayed start
        bool streaming = false;  // plays a queue of appended buffers, not its clip
    };
    struct Buffers {
        std::string path;
        std::shared_ptr<const AudioSamples> kept;  // held, so that its address stays its own
        bool tried = false;
        bool failed = false;  // said once in the log
        unsigned mono = 0, native = 0, both = 0;  // 0: could not be made; both: mono in two channels
    };
    enum class Layout { Mono, Native, Direct };

    OpenAlAudioDevice(Output output, ALCdevice_struct* device, ALCcontext_struct* context, const OpenAlOptions& options);
    void Describe();
    void Use() const;
    Slot* Find(Voice voice);
    const Slot* Find(Voice voice) const;
    void StartNow(Slot& slot);
    // Deletes the appended buffers the voice has played (all of them once it is stopped).
    void Reclaim(Slot& slot);
    unsigned BufferFor(const AudioClip& clip, Layout layout);
    // Whether the voice plays its channels straight to the two ears.
    bool Direct(const Slot& slot) const { return directChannels_ && slot.mix.direct && !slot.spatial; }
    void ApplyDirect(const Slot& slot) const;
    void Pace();
    void SetQuiet(bool quiet);
    // Pauses or resumes the speaker's mixer as the game's pause asks.
    void Hold();
    void Duck();
    // Stops a voice now, or fades it out first where its mix asks for a fade.
    void StopOrFade(Slot& slot);
    // Each spatial voice behind the listener loses highs as its mix asks.
    void Shadow();
    void ApplyGain(const Slot& slot) const;

    Output output_;
    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    OpenAlOptions options_;
    int frequency_ = 0;
    bool hrtfOn_ = false;
    std::vector<Slot> slots_;  // voice v is slot v - 1
    bool tracesRequests_ = false;
    std::map<const AudioClip*, Buffers> buffers_;
    std::vector<unsigned> retired_;  // buffers of clips that changed, perhaps still playing
    std::atomic<bool> paused_ = false;
    std::atomic<bool> closing_ = false;
    std::atomic<bool> quiet_ = false;  // no source sounds, as of the last sync or since
    bool held_ = false;                // the speaker's mixer is paused
    std::thread pacer_;  // the null output's mixer
    double lastDuck_ = -1;  // unscaled game time of the last ducking step
    Vector3 listenerAt_;
    Vector3 listenerForward_ = Vector3::Forward();
    bool directChannels_ = false;  // AL_SOFT_direct_channels
    int finestResampler_ = -1;     // for the voices played straight to the ears; -1: none to choose
    unsigned shadow_ = 0;  // the filter set on shadowed voices (0: no EFX)
    std::vector<float> both_;  // an appended mono piece in two channels; kept to spare allocations
    std::vector<const std::string*> sounding_;  // groups sounding at this sync; kept to spare allocations
};

}  // namespace engine
