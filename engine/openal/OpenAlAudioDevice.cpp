/*
 * Plays the game's voices through OpenAL on one of three outputs: a sound device, a null output
 * mixed and thrown away by a thread of its own, or a loopback device whose mix the caller takes
 * with Render. Each voice is a slot holding one OpenAL source, and the setters write both the slot
 * and the source. Sounds come either from buffers cached per clip or from samples queued with
 * Append. A round of changes goes between BeginSync and Commit; Commit then starts delayed voices
 * that are due, frees played stream buffers and moves the ducking, fades and muffling on. OpenAL's
 * current context is shared by the whole process, so methods call Use() before they touch a
 * source.
 */
#include "engine/openal/OpenAlAudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioRequestTrace.h"
#include "engine/Log.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace engine {
namespace {

// The scene's axes are left-handed with z forward; OpenAL's are right-handed with -z forward.
std::array<ALfloat, 3> ToAl(Vector3 v) { return {v.x, v.y, -v.z}; }

// A null string from OpenAL becomes an empty one, since neither %s nor std::string can take null.
const char* Text(const ALCchar* s) { return s ? s : ""; }

// A voice played straight to the ears is as loud as the head's filters left one at its centre
// (3.8 LU down), so that the mix's balance stays as it was made.
constexpr float kDirectLevel = 0.646f;

// With no current World both clocks read 0, so Duck sees no time pass and the fades stand still.
double Now() { return World::HasCurrent() ? World::Current().Time() : 0.0; }
double NowUnscaled() { return World::HasCurrent() ? World::Current().UnscaledTime() : 0.0; }

// OpenAL reads its configuration once, at its first call in the process: the update size can only
// be given there. A file named by ALSOFT_CONF is read after the system's and the user's.
class ConfigScope {
public:
    // Only the first scope in the process does anything, and a user's own ALSOFT_CONF wins over
    // it. file_ is set only once a temp file exists, so the destructor can tell from it whether
    // there is anything to undo.
    explicit ConfigScope(const OpenAlOptions& o) {
        static bool done = false;
        if (done) return;
        done = true;
        if (std::getenv("ALSOFT_CONF")) {
            Log::Info("Audio: OpenAL's configuration comes from ALSOFT_CONF");
            return;
        }
        // A fresh file of our own (mkstemp), so a name planted in the shared temp folder cannot
        // redirect the write.
        std::string name = (std::filesystem::temp_directory_path() / "velkaro-openal-XXXXXX").string();
        int fd = ::mkstemp(name.data());
        if (fd < 0) return;
        file_ = name;
        std::string text = "[general]\nfrequency = " + std::to_string(o.frequency) + "\nperiod_size = " +
                           std::to_string(o.periodFrames) + "\nperiods = " + std::to_string(o.periods) + "\n";
        // A short write leaves ALSOFT_CONF unset, so OpenAL never reads half a configuration; the
        // destructor still removes the file.
        bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (written) ::setenv("ALSOFT_CONF", file_.c_str(), 1);
    }
    // The scope must outlive the opening of the device, because the file is gone afterwards.
    // Unsetting the variable cannot drop a user's setting: file_ is filled only when ALSOFT_CONF
    // was absent.
    ~ConfigScope() {
        if (file_.empty()) return;
        ::unsetenv("ALSOFT_CONF");
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;

private:
    std::filesystem::path file_;
};

// Makes the context and leaves it current, which the constructor's first al* calls rely on. A
// loopback device has no hardware format to fall back on, so its channels and sample type must be
// named too. The attribute list ends with a 0. On null the device stays open, and closing it is
// the caller's task.
ALCcontext* MakeContext(ALCdevice* device, const OpenAlOptions& o, bool loopback) {
    std::vector<ALCint> attrs{ALC_FREQUENCY, o.frequency, ALC_HRTF_SOFT, o.hrtf ? ALC_TRUE : ALC_FALSE};
    if (loopback)
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (context) alcMakeContextCurrent(context);
    return context;
}

// The render format is tested before any context exists, so a device that cannot give stereo
// floats at this rate is closed here and reported as null.
ALCdevice* OpenLoopbackDevice(const OpenAlOptions& o) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device && !alcIsRenderFormatSupportedSOFT(device, o.frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

// Turns OpenAL's status into words for the log. A status without a case of its own is split by
// whether HRTF was requested, so a plain "off" is not reported as a refusal.
std::string HrtfOffReason(ALCint status, bool asked, int frequency) {
    switch (status) {
        case ALC_HRTF_DENIED_SOFT:
            return "the user's OpenAL configuration forbids it";
        case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT:
            return "the output is not stereo, or no HRTF data set is made for " + std::to_string(frequency) + " Hz";
        default:
            return asked ? "OpenAL left it disabled" : "not asked for";
    }
}

}  // namespace

// Tries the sound device first and falls back to the null output, a loopback device mixed by Pace,
// so the game's voices still advance on a machine without sound. Null comes back only when the
// fallback fails as well. The inner block ends the configuration scope once the first attempt is
// over.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const OpenAlOptions& options) {
    {
        ConfigScope config(options);
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            if (ALCcontext* context = MakeContext(device, options, false))
                return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(Output::Speaker, device, context, options));
            alcCloseDevice(device);
        }
    }
    // The exchange lets the message through once per process, however many devices are opened.
    static std::atomic<bool> told = false;
    if (!told.exchange(true)) Log::Info("Audio: no sound device could be opened; sound goes to the null output");
    ALCdevice* device = OpenLoopbackDevice(options);
    ALCcontext* context = device ? MakeContext(device, options, true) : nullptr;
    if (!context) {
        if (device) alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(Output::Null, device, context, options));
}

// Fails rather than give a plain stereo mix: HRTF counts as on only if OpenAL reports it in
// Describe, not because the options asked for it. The device is closed by its unique_ptr on that
// path.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenBinauralLoopback(std::string& error) {
    auto device = OpenLoopback();
    if (!device) {
        error = "OpenAL cannot make a loopback device";
        return nullptr;
    }
    if (!device->HrtfOn()) {
        error = "OpenAL mixes without HRTF here (is libopenal-data installed?)";
        return nullptr;
    }
    return device;
}

// Here the configuration scope spans the whole function, so the context is also made while the
// file still exists.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(const OpenAlOptions& options) {
    ConfigScope config(options);
    ALCdevice* device = OpenLoopbackDevice(options);
    ALCcontext* context = device ? MakeContext(device, options, true) : nullptr;
    if (!context) {
        if (device) alcCloseDevice(device);
        Log::Error("Audio: OpenAL cannot make a loopback device");
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(Output::Loopback, device, context, options));
}

// Takes ownership of the device and the context, which must already be current. Describe comes
// first because it sets frequency_, from which Pace works out its period; the thread starts last,
// when the other members it reads are ready.
OpenAlAudioDevice::OpenAlAudioDevice(Output output, ALCdevice* device, ALCcontext* context, const OpenAlOptions& options)
    : output_(output), device_(device), context_(context), options_(options) {
    Describe();
    // Optional features are probed once and remembered, so that ApplyDirect and Shadow can skip
    // them where they are missing.
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
    // OpenAL lists its resamplers from the cheapest to the finest.
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) finestResampler_ = alGetInteger(AL_NUM_RESAMPLERS_SOFT) - 1;
    if (alcIsExtensionPresent(device_, "ALC_EXT_EFX")) {
        alGetError();
        alGenFilters(1, &shadow_);
        // A shadow_ of 0 means there is no filter, and Shadow then does nothing.
        if (alGetError() != AL_NO_ERROR) shadow_ = 0;
        else alFilteri(shadow_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    if (output_ == Output::Null) pacer_ = std::thread([this] { Pace(); });
}

// The order matters. The pacing thread is joined before the device it renders from goes, and it
// may first sleep out its current period. Sources go before buffers, since OpenAL refuses to
// delete a buffer still attached to a source; the context and the device go last.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    closing_ = true;
    if (pacer_.joinable()) pacer_.join();
    Use();
    for (auto& s : slots_)
        if (s.source) {
            if (s.streaming) {
                alSourceStop(s.source);
                Reclaim(s);
            }
            alDeleteSources(1, &s.source);
        }
    // One clip can own up to three buffers, one for each layout it was played in.
    for (auto& [clip, b] : buffers_) {
        if (b.mono) alDeleteBuffers(1, &b.mono);
        if (b.native) alDeleteBuffers(1, &b.native);
        if (b.both) alDeleteBuffers(1, &b.both);
    }
    if (!retired_.empty()) alDeleteBuffers(static_cast<ALsizei>(retired_.size()), retired_.data());
    if (shadow_) alDeleteFilters(1, &shadow_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Cheap when the context is already current, so methods can call it freely. It is needed as soon
// as two devices live in one process, such as a speaker and a loopback.
void OpenAlAudioDevice::Use() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Reads back what OpenAL granted, which may differ from what was asked, and logs it. It also sets
// frequency_ and hrtfOn_, so it must run again after a device reset.
void OpenAlAudioDevice::Describe() {
    ALCint frequency = 0, refresh = 0, hrtf = ALC_FALSE, status = ALC_HRTF_DISABLED_SOFT;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
    alcGetIntegerv(device_, ALC_HRTF_SOFT, 1, &hrtf);
    alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &status);
    frequency_ = frequency;
    hrtfOn_ = hrtf == ALC_TRUE;

    char line[200];
    if (output_ == Output::Speaker) {
        ALCint64SOFT latency = 0;
        if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock"))
            alcGetInteger64vSOFT(device_, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
        // The refresh rate is in updates per second: 48000 Hz at 50 updates gives 960 frames each.
        // The latency is in nanoseconds, hence the division by 1e6 for milliseconds.
        int update = refresh > 0 ? frequency / refresh : 0;
        std::snprintf(line, sizeof line, "Audio: \"%s\" at %d Hz, %d-frame updates, %.1f ms to the speaker",
                      Text(alcGetString(device_, ALC_DEVICE_SPECIFIER)), frequency, update, static_cast<double>(latency) / 1e6);
    } else {
        std::snprintf(line, sizeof line, "Audio: %s at %d Hz", output_ == Output::Null ? "null output" : "loopback",
                      frequency);
    }
    Log::Info(line);
    const ALCchar* dataSet = alcGetString(device_, ALC_HRTF_SPECIFIER_SOFT);
    if (hrtfOn_) Log::Info(std::string("HRTF on (") + Text(dataSet) + ")");
    else Log::Info("HRTF off: " + HrtfOffReason(status, options_.hrtf, frequency));
}

// Runs on its own thread for the null output: it mixes into a scratch buffer nobody hears, so that
// sources advance and end as they would on a speaker. 480 frames at 48000 Hz make a period of 10
// ms, or 40 ms while quiet.
void OpenAlAudioDevice::Pace() {
    using Clock = std::chrono::steady_clock;
    const int frames = std::max(64, options_.periodFrames);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / std::max(1, frequency_)));
    std::vector<float> scratch(static_cast<std::size_t>(frames) * 2);
    auto next = Clock::now();
    while (!closing_) {
        // With nothing sounding there is nothing to move on: an idle game then costs no mixing,
        // and the mixer looks in less often (a sound then starts a few periods late, unheard).
        if (!paused_ && !quiet_) alcRenderSamplesSOFT(device_, scratch.data(), frames);
        // The deadline grows from the last deadline, not from the time of waking, so mixing time
        // and late wake-ups do not add up to a drift. A short delay is made good by sleeps that
        // return at once.
        next += quiet_ ? 4 * period : period;
        auto now = Clock::now();
        if (now - next > std::chrono::seconds(1)) next = now;  // after a stall, no catching up
        std::this_thread::sleep_until(next);
    }
}

// Fills `frames` interleaved stereo frames, two floats each. While paused, or on an output that is
// not a loopback, the caller gets silence and the voices do not move on.
void OpenAlAudioDevice::Render(float* out, int frames) {
    if (frames <= 0) return;
    if (output_ != Output::Loopback || paused_) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
        return;
    }
    alcRenderSamplesSOFT(device_, out, frames);
}

// --- voices ----------------------------------------------------------------------------------------

OpenAlAudioDevice::Slot* OpenAlAudioDevice::Find(Voice voice) {
    // A voice's number is its slot's index plus one, so slot 0 is voice 1. A released slot has no
    // source and is not found, which lets callers treat null as "nothing to do".
    if (voice == kNoVoice || voice > slots_.size() || !slots_[voice - 1].source) return nullptr;
    return &slots_[voice - 1];
}

const OpenAlAudioDevice::Slot* OpenAlAudioDevice::Find(Voice voice) const {
    return const_cast<OpenAlAudioDevice*>(this)->Find(voice);
}

// Takes the first free slot, or adds one. A number may therefore be given out again after
// ReleaseVoice, and adding a slot can move the others, so a Slot pointer must not be kept across
// this call.
AudioDevice::Voice OpenAlAudioDevice::CreateVoice() {
    Use();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || !source) {
        Log::Error("Audio: OpenAL has no source left for another voice");
        return kNoVoice;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // 2D until made spatial
    // OpenAL caps a source at 1 by default, before the listener's gain (the master) applies.
    alSourcef(source, AL_MAX_GAIN, kMostVolume);
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.source; });
    if (free == slots_.end()) free = slots_.insert(slots_.end(), Slot{});
    *free = Slot{};
    free->source = source;
    return static_cast<Voice>(free - slots_.begin() + 1);
}

void OpenAlAudioDevice::ReleaseVoice(Voice voice) {
    if (Slot* s = Find(voice)) {
        Use();
        // Queued stream buffers are recorded nowhere but in the source's queue, so they must be
        // stopped and reclaimed before the source is deleted. Clip buffers stay in the cache.
        if (s->streaming) {
            alSourceStop(s->source);
            Reclaim(*s);
        }
        alDeleteSources(1, &s->source);
        *s = Slot{};
    }
}

// Only remembers the clip. What is sounding goes on, and the new clip is attached at the next
// StartNow, so it must still be alive then.
void OpenAlAudioDevice::SetClip(Voice voice, const AudioClip* clip) {
    if (Slot* s = Find(voice)) s->clip = clip;
}

void OpenAlAudioDevice::SetVolume(Voice voice, float volume) {
    if (Slot* s = Find(voice)) {
        s->volume = std::clamp(volume, 0.0f, kMostVolume);
        ApplyGain(*s);
    }
}

void OpenAlAudioDevice::SetMix(Voice voice, const VoiceMix& mix) {
    Slot* s = Find(voice);
    if (!s) return;
    s->mix = mix;
    // Duck skips voices that duck under nothing, so one left half ducked would stay that way
    // unless its level were put back here.
    if (mix.duckUnder.empty() && mix.alsoDuckUnder.empty()) s->duck = 1;
    Use();
    // The floor keeps the reference distance above zero, since OpenAL's distance attenuation is
    // scaled by it.
    alSourcef(s->source, AL_REFERENCE_DISTANCE, std::max(1e-3f, mix.referenceDistance));
    alSourcef(s->source, AL_ROLLOFF_FACTOR, std::max(0.0f, mix.rolloff));
    ApplyDirect(*s);
    ApplyGain(*s);
}

// Sends a direct voice's channels straight to the output channels and gives it the finest
// resampler; other voices go back to the default one. Without the extension it leaves the source
// alone.
void OpenAlAudioDevice::ApplyDirect(const Slot& s) const {
    if (!directChannels_) return;
    alSourcei(s.source, AL_DIRECT_CHANNELS_SOFT, Direct(s) ? AL_TRUE : AL_FALSE);
    // The default resampler dulls a voice's highs and mirrors them above half the clip's rate.
    if (finestResampler_ >= 0)
        alSourcei(s.source, AL_SOURCE_RESAMPLER_SOFT, Direct(s) ? finestResampler_ : alGetInteger(AL_DEFAULT_RESAMPLER_SOFT));
}

void OpenAlAudioDevice::ApplyGain(const Slot& s) const {
    Use();
    // The only place a source's gain is set, as a product of factors: volume 0.8, ducked to 0.5,
    // with fade and group at 1 gives 0.4, or about 0.258 for a direct voice. The master volume is
    // missing on purpose, as it sits on the listener.
    alSourcef(s.source, AL_GAIN, s.volume * s.duck * s.fade * std::clamp(GroupVolume(s.mix.group), 0.0f, 1.0f) *
                                     (Direct(s) ? kDirectLevel : 1.0f));
}

// A ducked voice fades towards its duck volume while a voice of the group it ducks under sounds,
// and back up when none does.
void OpenAlAudioDevice::Duck() {
    // Fades follow unscaled time. The first call takes a step of 0, and a clock that jumps back
    // counts as no time passed rather than reversing a fade.
    double now = NowUnscaled();
    double step = lastDuck_ < 0 ? 0 : std::max(0.0, now - lastDuck_);
    lastDuck_ = now;
    // Groups are gathered before any level moves, so the result does not depend on slot order. A
    // delayed voice counts as sounding already. The list holds pointers into slots_, valid only
    // while this call runs.
    sounding_.clear();
    for (const Slot& s : slots_) {
        if (!s.source || s.mix.group.empty()) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || s.start == Start::Delayed) sounding_.push_back(&s.mix.group);
    }
    auto sounds = [&](const std::string& group) {
        return !group.empty() &&
               std::any_of(sounding_.begin(), sounding_.end(), [&](const std::string* g) { return *g == group; });
    };
    for (Slot& s : slots_) {
        if (!s.source) continue;
        bool changed = false;
        if (!s.mix.duckUnder.empty() || !s.mix.alsoDuckUnder.empty()) {
            // With both groups sounding the lower level wins: 0.3 and 0.5 give 0.3.
            float target = std::min(sounds(s.mix.duckUnder) ? s.mix.duckVolume : 1.0f,
                                    sounds(s.mix.alsoDuckUnder) ? s.mix.alsoDuckVolume : 1.0f);
            float deepest = std::min(s.mix.duckUnder.empty() ? 1.0f : s.mix.duckVolume,
                                     s.mix.alsoDuckUnder.empty() ? 1.0f : s.mix.alsoDuckVolume);
            // duckFade is the time for the whole way between 1 and the deepest level, so the speed
            // is the same in both directions. With a level of 0.2, a fade of 0.5 s and a step of
            // 0.1 s, the level moves 0.1 / 0.5 * 0.8 = 0.16 per call and arrives after five. A
            // fade of 0 jumps there.
            float reach = s.mix.duckFade > 0 ? static_cast<float>(step) / s.mix.duckFade * (1.0f - deepest) : 1.0f;
            float next = s.duck < target ? std::min(target, s.duck + reach) : std::max(target, s.duck - reach);
            changed = next != s.duck;
            s.duck = next;
        }
        if (s.stopping) {
            s.fade = s.mix.fadeOut > 0 ? std::max(0.0f, s.fade - static_cast<float>(step) / s.mix.fadeOut) : 0.0f;
            changed = true;
            // The source is stopped before the gain returns to full, so the end of the fade is not
            // followed by a burst of sound.
            if (s.fade <= 0) {
                s.stopping = false;
                s.fade = 1;
                alSourceStop(s.source);
            }
        } else if (s.fade < 1) {
            // StartNow leaves fade at 0 for a voice with a fade-in, and it climbs from there: 0.1
            // s of a 0.5 s fade adds 0.2.
            s.fade = s.mix.fadeIn > 0 ? std::min(1.0f, s.fade + static_cast<float>(step) / s.mix.fadeIn) : 1.0f;
            changed = true;
        }
        if (changed) ApplyGain(s);
    }
}

// Dulls the highs of spatial voices behind the listener. All voices can share one filter, because
// OpenAL copies its settings when it is attached to a source; later changes to the filter do not
// reach that source.
void OpenAlAudioDevice::Shadow() {
    if (!shadow_) return;
    for (Slot& s : slots_) {
        if (!s.source) continue;
        float highs = 1;
        if (s.spatial && s.mix.behindHighs < 1) {
            Vector3 to = s.position - listenerAt_;
            float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            // A voice at the listener's own position has no direction; it keeps its highs, and the
            // division by zero is avoided.
            if (length > 1e-4f) {
                float ahead = (to.x * listenerForward_.x + to.y * listenerForward_.y + to.z * listenerForward_.z) / length;
                // `ahead` is the cosine of the angle to the listener's forward, and only its
                // negative half counts. With behindHighs at 0.4, a voice straight behind gets 0.4,
                // one at -0.5 gets 0.7, and one beside or in front keeps 1.
                highs = 1 - (1 - s.mix.behindHighs) * std::max(0.0f, -ahead);
            }
        }
        if (highs == s.highs) continue;
        s.highs = highs;
        if (highs >= 1) {
            alSourcei(s.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
            continue;
        }
        alFilterf(shadow_, AL_LOWPASS_GAIN, 1.0f);
        alFilterf(shadow_, AL_LOWPASS_GAINHF, highs);
        alSourcei(s.source, AL_DIRECT_FILTER, static_cast<ALint>(shadow_));
    }
}

// Cancels a delayed start, then fades only if there is something to fade: a playing clip with a
// fade-out. Such a voice is merely marked, and Duck lowers and finally stops it. Paused and
// streaming voices stop at once.
void OpenAlAudioDevice::StopOrFade(Slot& s) {
    s.start = Start::None;
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (s.mix.fadeOut > 0 && state == AL_PLAYING && !s.streaming) {
        s.stopping = true;
        return;
    }
    s.stopping = false;
    s.fade = 1;
    alSourceStop(s.source);
    ApplyGain(s);
}

void OpenAlAudioDevice::SetLoop(Voice voice, bool loop) {
    if (Slot* s = Find(voice)) {
        Use();
        alSourcei(s->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlAudioDevice::SetSpatial(Voice voice, bool spatial) {
    Slot* s = Find(voice);
    if (!s) return;
    Use();
    s->spatial = spatial;
    alSourcei(s->source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    // For a relative source the position is an offset from the listener, so a 2D voice must sit at
    // zero. A buffer already attached keeps its layout until the next start.
    auto p = spatial ? ToAl(s->position) : std::array<ALfloat, 3>{0, 0, 0};
    alSourcefv(s->source, AL_POSITION, p.data());
    ApplyDirect(*s);
    ApplyGain(*s);
}

void OpenAlAudioDevice::SetPosition(Voice voice, Vector3 position) {
    Slot* s = Find(voice);
    if (!s) return;
    // Kept even for a 2D voice, so that SetSpatial can apply it later.
    s->position = position;
    if (!s->spatial) return;
    Use();
    auto p = ToAl(position);
    alSourcefv(s->source, AL_POSITION, p.data());
}

// Starts the clip from its beginning and drops whatever the voice was doing, be it a delay, a
// fade-out or a stream. The source must be stopped first, as OpenAL does not change the buffer of
// a playing one, and a stream's queue is emptied while its buffers can still be reached.
void OpenAlAudioDevice::StartNow(Slot& s) {
    s.start = Start::None;
    s.stopping = false;
    s.fade = s.mix.fadeIn > 0 ? 0.0f : 1.0f;
    ApplyGain(s);
    alSourceStop(s.source);
    if (s.streaming) {
        Reclaim(s);
        s.streaming = false;
    }
    ALuint buffer = s.clip ? BufferFor(*s.clip, s.spatial ? Layout::Mono : Direct(s) ? Layout::Direct : Layout::Native) : 0;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (buffer) {
        // Wakes the pacing thread's mixing now rather than at the next Commit.
        SetQuiet(false);
        alSourcePlay(s.source);
    }
}

// Resumes what was paused, and otherwise starts over, even if the voice is already playing or
// waiting for a delay. The request is traced before the audible check, so an inaudible one is
// still recorded.
void OpenAlAudioDevice::Play(Voice voice, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (s && tracesRequests_ && !s->streaming) TraceAudioRequest("play", request.object, s->clip, nullptr, s->spatial, s->position);
    if (!s || !request.audible) return;
    Use();
    if (s->start == Start::PausedDelayed) {
        s->start = Start::Delayed;
        // The wait goes on where it was left: with 1.5 s remaining and the clock at 10, the voice
        // starts at 11.5.
        s->startAt = Now() + s->remaining;
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        SetQuiet(false);
        alSourcePlay(s->source);
    }
    else StartNow(*s);
}

void OpenAlAudioDevice::PlayDelayed(Voice voice, float delaySeconds, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (s && tracesRequests_ && !s->streaming) TraceAudioRequest("play-delayed", request.object, s->clip, &delaySeconds, s->spatial, s->position);
    if (!s || !request.audible) return;
    Use();
    if (delaySeconds <= 0) {
        StartNow(*s);
        return;
    }
    // What the voice was playing ends now, not when the delay is over; Commit starts the clip once
    // startAt is reached.
    alSourceStop(s->source);
    s->start = Start::Delayed;
    s->startAt = Now() + delaySeconds;
}

void OpenAlAudioDevice::Pause(Voice voice, const VoiceRequest& request) {
    Slot* s = Find(voice);
    if (s && tracesRequests_ && !s->streaming) TraceAudioRequest("pause", request.object, s->clip, nullptr, s->spatial, s->position);
    if (!s) return;
    if (!request.audible) {
        Silence(voice);
        return;
    }
    Use();
    if (s->start == Start::Delayed) {
        s->start = Start::PausedDelayed;
        s->remaining = s->startAt - Now();
        return;
    }
    // For the game this voice has already stopped. Pausing it would leave a source that the next
    // Play resumes mid-fade, so the fade is cut short instead.
    if (s->stopping) {
        s->stopping = false;
        s->fade = 1;
        alSourceStop(s->source);
        ApplyGain(*s);
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(s->source);
}

void OpenAlAudioDevice::Stop(Voice voice, const VoiceRequest& request) {
    if (const Slot* s = Find(voice); s && tracesRequests_ && !s->streaming)
        TraceAudioRequest("stop", request.object, s->clip, nullptr, s->spatial, s->position);
    Silence(voice);
}

void OpenAlAudioDevice::Silence(Voice voice) {
    Slot* s = Find(voice);
    if (!s) return;
    Use();
    StopOrFade(*s);
}

// Answers for the game rather than for the mixer: a voice waiting for its delay counts as playing
// if it has a clip, while a paused wait does not.
bool OpenAlAudioDevice::IsPlaying(Voice voice) const {
    const Slot* s = Find(voice);
    if (!s) return false;
    if (s->start == Start::Delayed) return s->clip != nullptr;
    if (s->stopping) return false;  // stopped for the game; only its fade is still heard
    Use();
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Queues one more piece of mono sound, turning the voice into a stream on the first call. Null,
// empty or multichannel samples are ignored.
void OpenAlAudioDevice::Append(Voice voice, std::shared_ptr<const AudioSamples> samples) {
    Slot* s = Find(voice);
    if (!s || !samples || samples->Frames() == 0 || samples->channels != 1) return;
    Use();
    if (!s->streaming) {
        alSourceStop(s->source);
        // A source holding a single clip buffer refuses queued ones, so that buffer is detached
        // first.
        alSourcei(s->source, AL_BUFFER, 0);
        s->streaming = true;
        s->start = Start::None;
        s->stopping = false;
        s->fade = 1;
        ApplyGain(*s);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // Ran dry or was stopped: what it played goes, the new sound starts the queue.
    if (state == AL_STOPPED) Reclaim(*s);
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (Direct(*s)) {
        // A direct voice needs two channels, so each sample is written twice: 0.5 becomes 0.5,
        // 0.5.
        both_.resize(samples->data.size() * 2);
        for (std::size_t f = 0; f < samples->data.size(); ++f) both_[2 * f] = both_[2 * f + 1] = samples->data[f];
        alBufferData(id, AL_FORMAT_STEREO_FLOAT32, both_.data(), static_cast<ALsizei>(both_.size() * sizeof(float)),
                     samples->sampleRate);
    } else {
        alBufferData(id, AL_FORMAT_MONO_FLOAT32, samples->data.data(),
                     static_cast<ALsizei>(samples->data.size() * sizeof(float)), samples->sampleRate);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return;
    }
    alSourceQueueBuffers(s->source, 1, &id);
    // Restarts a queue that ran dry. A paused voice only gathers the sound and waits for Play.
    if (state != AL_PLAYING && state != AL_PAUSED) {
        SetQuiet(false);
        alSourcePlay(s->source);
    }
}

// Frees the queued buffers that have been played through. Stopping a source marks its whole queue
// as played, so callers that want it empty stop the source first.
void OpenAlAudioDevice::Reclaim(Slot& s) {
    ALint done = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &done);
    if (done <= 0) return;
    std::vector<ALuint> ids(static_cast<std::size_t>(done));
    alSourceUnqueueBuffers(s.source, done, ids.data());
    alDeleteBuffers(done, ids.data());
}

// Set as the listener's gain, so it reaches all voices at once without touching their own gains.
void OpenAlAudioDevice::SetMasterVolume(float volume) {
    AudioDevice::SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
    Use();
    alListenerf(AL_GAIN, MasterVolume());
}

// The base class keeps the level, which ApplyGain reads back; voices of that group already
// sounding change at once.
void OpenAlAudioDevice::SetGroupVolume(std::string_view group, float volume) {
    AudioDevice::SetGroupVolume(group, volume);
    Use();
    for (const Slot& s : slots_)
        if (s.source && s.mix.group == group) ApplyGain(s);
}

void OpenAlAudioDevice::SetHrtf(bool on) {
    if (on == options_.hrtf) return;
    // The wish is recorded even where OpenAL cannot switch HRTF, and Describe uses it to word the
    // reason.
    options_.hrtf = on;
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) return;
    std::vector<ALCint> attrs{ALC_HRTF_SOFT, on ? ALC_TRUE : ALC_FALSE};
    if (output_ == Output::Loopback)
        attrs.insert(attrs.end(), {ALC_FREQUENCY, frequency_, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT});
    attrs.push_back(0);
    alcResetDeviceSOFT(device_, attrs.data());
    Describe();
}

void OpenAlAudioDevice::SetListener(Vector3 position, Quaternion rotation) {
    Use();
    auto p = ToAl(position);
    auto at = ToAl(rotation * Vector3::Forward());
    auto up = ToAl(rotation * Vector3::Up());
    ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, p.data());
    alListenerfv(AL_ORIENTATION, orientation);
    // Kept in the scene's own axes, unlike the values handed to OpenAL, because Shadow compares
    // them with voice positions in those axes.
    listenerAt_ = position;
    listenerForward_ = rotation * Vector3::Forward();
}

void OpenAlAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
    Hold();
}

void OpenAlAudioDevice::SetQuiet(bool quiet) { quiet_ = quiet; }

void OpenAlAudioDevice::Hold() {
    // A speaker's mixer runs on OpenAL's own thread, held only while the game is paused. Held while
    // nothing sounded, it cost each sound after a silence the output's wake-up (a sound server's
    // stream or a Bluetooth link can take seconds), and a file output lost what came after it.
    bool hold = paused_;
    // The null output and the loopback need no hold, as Pace and Render check paused_ themselves.
    // held_ lets only a real change through to the device.
    if (output_ != Output::Speaker || hold == held_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    held_ = hold;
    if (hold) alcDevicePauseSOFT(device_);
    else alcDeviceResumeSOFT(device_);
}

// Holds back source and listener changes until Commit, so that they take effect together. It also
// makes the context current, which Commit counts on.
void OpenAlAudioDevice::BeginSync() {
    Use();
    alDeferUpdatesSOFT();
}

// The deferred changes are let through first, then due voices start, so that Duck already hears
// them and Shadow muffles them in the same round. The tiny margin on the start time absorbs
// rounding.
void OpenAlAudioDevice::Commit() {
    alProcessUpdatesSOFT();
    double now = Now();
    for (auto& s : slots_) {
        if (s.source && s.start == Start::Delayed && now + 1e-6 >= s.startAt) StartNow(s);
        if (s.source && s.streaming) Reclaim(s);
    }
    Duck();
    Shadow();
    // Only Pace acts on quiet, so a loopback needs no count. A delayed voice keeps the mixer at
    // its normal pace, ready for the start.
    if (output_ == Output::Loopback) return;
    bool sounding = false;
    for (const Slot& s : slots_) {
        if (!s.source) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        sounding = sounding || state == AL_PLAYING || s.start == Start::Delayed;
    }
    SetQuiet(!sounding);
}

// --- buffers ---------------------------------------------------------------------------------------

unsigned OpenAlAudioDevice::BufferFor(const AudioClip& clip, Layout layout) {
    Buffers& b = buffers_[&clip];
    // The cache goes by the clip's address, so a changed path or changed samples mean the entry is
    // stale. Its buffers may still be attached to a source and could not be deleted now; they wait
    // in retired_ for the destructor.
    if (b.tried && (b.path != clip.path || b.kept != clip.samples)) {
        for (unsigned id : {b.mono, b.native, b.both})
            if (id) retired_.push_back(id);
        b = Buffers{};
    }
    unsigned& id = layout == Layout::Mono ? b.mono : layout == Layout::Native ? b.native : b.both;
    if (id || b.failed) return id;

    std::string error;
    auto samples = AudioClipLibrary::Samples(clip, error);
    b.tried = true;
    b.path = clip.path;
    b.kept = clip.samples;
    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<ALsizei>::max()) / sizeof(float);
    if (!samples || samples->Frames() == 0 || samples->data.size() > most) {
        if (samples) error = "clip \"" + clip.name + (samples->Frames() == 0 ? "\" is empty" : "\" is too long for OpenAL");
        Log::Error("Audio: " + error);
        b.failed = true;
        return 0;
    }

    // A voice placed in the world needs one channel; one played straight to the ears, two.
    const int channels = samples->channels;
    // A native clip keeps one or two channels, and more than two are mixed down to one.
    const int wanted = layout == Layout::Mono ? 1 : layout == Layout::Direct ? 2 : (channels <= 2 ? channels : 1);
    std::vector<float> made;
    if (channels != wanted) {
        made.resize(samples->Frames() * static_cast<std::size_t>(wanted));
        // Every output channel gets the average of the input channels: stereo 0.2 and 0.6 become
        // mono 0.4, and mono 0.4 becomes 0.4 on both sides.
        for (std::size_t f = 0; f < samples->Frames(); ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += samples->data[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            for (int c = 0; c < wanted; ++c) made[f * static_cast<std::size_t>(wanted) + static_cast<std::size_t>(c)] = sum / static_cast<float>(channels);
        }
    }
    const std::vector<float>& data = channels == wanted ? samples->data : made;
    ALenum format = wanted == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    alGetError();
    // `id` refers to the cache entry itself, so the new name is stored at once. If OpenAL refuses
    // the data it must go back to 0, or later calls would return a deleted buffer.
    alGenBuffers(1, &id);
    alBufferData(id, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)), samples->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: OpenAL refused the sound of clip \"" + clip.name + "\"");
        alDeleteBuffers(1, &id);
        id = 0;
        b.failed = true;
    }
    return id;
}

}  // namespace engine
