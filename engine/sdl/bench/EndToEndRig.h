#pragma once

// The window's frame loop as a player runs it, for timing input to ear: SDL on its dummy display,
// the front end's waits, wakes and drawing (a screen whose text changes every frame, as the round's
// timer does), one world with a listener turned by the wearable, and OpenAL Soft's loopback device
// mixed in real time by a speaker thread.
//
// The speaker keeps `periods` updates queued and takes one each update's time, when the mixer
// renders one more: an update rendered when due starts to be heard a full queue later. A sample's
// time heard is its update's due time, plus the queue, plus its place in the update.

#include <algorithm>
#include <numeric>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/Services.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/tests/WhiteNoise.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/tests/LogCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"
#include "engine/wearable/RotationMatcher.h"

namespace engine::bench {

using WallClock = std::chrono::steady_clock;

inline double Ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Plays its source whenever the phone reads as swung (a cut key gives 3 g along x), as the game's
// swing does.
class SwingProbe : public Component {
public:
    void Update() override {
        if (source && Input::Acceleration().x > 2) source->Play();
    }
    AudioSource* source = nullptr;
};

// Changes its text every frame, so that each frame has a picture to draw.
class FrameCounter : public Component {
public:
    void Update() override {
        if (text) text->text = "Frame " + std::to_string(++frames);
    }
    Text* text = nullptr;
    long frames = 0;
};

class EndToEndRig {
public:
    static constexpr int kTonePeriod = 48;  // frames: a 1 kHz tone at 48 kHz

    // Throws SdlError when SDL cannot open even its dummy display.
    explicit EndToEndRig(const OpenAlOptions& options) : options_(options) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        front_ = std::make_unique<SdlFrontEnd>("latency");
        world_ = std::make_unique<World>();
        Services& services = world_->GetServices();
        services.platform = front_->MakePlatform();
        auto device = OpenAlAudioDevice::OpenLoopback(options);
        device_ = device.get();
        services.audio = std::move(device);
        rate_ = device_->Frequency();
        front_->DrawEvery(*world_);

        player_ = world_->CreateObject("Player");
        player_->AddComponent<AudioListener>();

        // Ahead of the head to its right, a steady tone: a turn changes what each ear hears.
        std::vector<float> tone(static_cast<std::size_t>(kTonePeriod) * 1000);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.25f * std::sin(6.2831853f * static_cast<float>(i % kTonePeriod) / kTonePeriod);
        GameObject* enemy = world_->CreateObject("Enemy");
        enemy->GetTransform().SetPosition({5, 0, 0});
        enemyVoice_ = enemy->AddComponent<AudioSource>();
        enemyVoice_->SetClip(&services.clips->Add("Tone", AudioSamples{rate_, 1, std::move(tone)}));
        enemyVoice_->SetSpatial(true);
        enemyVoice_->SetLoop(true);

        GameObject* sword = world_->CreateObject("Sword");
        swordVoice_ = sword->AddComponent<AudioSource>();
        swordVoice_->SetClip(&services.clips->Add("Swing", testing::WhiteNoise(rate_, 0.05f)));
        sword->AddComponent<SwingProbe>()->source = swordVoice_;

        GameObject* screen = world_->CreateObject("Screen");
        screen->AddComponent<Canvas>();
        screen->AddComponent<LayoutRect>();
        screen->AddComponent<Image>()->color = {0.1f, 0.1f, 0.2f, 1};
        GameObject* label = world_->CreateObject("Label", screen);
        label->AddComponent<LayoutRect>();
        Text* text = label->AddComponent<Text>();
        text->color = {1, 1, 1, 1};
        screen->AddComponent<FrameCounter>()->text = text;
    }

    World& GetWorld() { return *world_; }
    SdlFrontEnd& Front() { return *front_; }
    GameObject& Player() { return *player_; }
    AudioSource& EnemyVoice() { return *enemyVoice_; }
    AudioSource& SwordVoice() { return *swordVoice_; }
    int Rate() const { return rate_; }

    // Runs the window's frames on this thread for `seconds`, the speaker on another, and `input`
    // on a third from the start.
    void Run(double seconds, const std::function<void()>& input) {
        samples_.clear();
        due_.clear();
        underruns_ = 0;
        frames_ = 0;
        std::atomic<bool> done{false};
        const auto period = std::chrono::duration<double>(static_cast<double>(options_.periodFrames) / rate_);
        const auto slack = period * (options_.periods - 1);
        const long updates = static_cast<long>(seconds / period.count());
        samples_.resize(static_cast<std::size_t>(updates * options_.periodFrames) * 2);
        due_.resize(static_cast<std::size_t>(updates));
        const WallClock::time_point start = WallClock::now() + std::chrono::milliseconds(20);
        std::thread speaker([&] {
            for (long k = 0; k < updates; ++k) {
                const auto due = start + std::chrono::duration_cast<WallClock::duration>(period * k);
                std::this_thread::sleep_until(due);
                due_[static_cast<std::size_t>(k)] = due;
                device_->Render(&samples_[static_cast<std::size_t>(k * options_.periodFrames) * 2], options_.periodFrames);
                if (WallClock::now() - due > slack) ++underruns_;
            }
            done = true;
        });
        std::thread feeder([&] {
            std::this_thread::sleep_until(start);
            input();
        });
        while (!done.load()) {
            world_->Step(front_->NextFrameTime());
            ++frames_;
        }
        speaker.join();
        feeder.join();
        seconds_ = seconds;
    }

    // When the mixed frame `frame` is heard.
    WallClock::time_point HeardAt(long frame) const {
        const long update = frame / options_.periodFrames;
        const double within = static_cast<double>(frame % options_.periodFrames) / rate_;
        const double queue = static_cast<double>(options_.periods * options_.periodFrames) / rate_;
        return due_[static_cast<std::size_t>(update)] +
               std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(queue + within));
    }

    // The first mixed frame, from the update being mixed when `sent` on, that `differs` says is new;
    // -1 when none is.
    long FirstAfter(WallClock::time_point sent, const std::function<bool(long)>& differs) const {
        const auto period = std::chrono::duration_cast<WallClock::duration>(
            std::chrono::duration<double>(static_cast<double>(options_.periodFrames) / rate_));
        std::size_t update = 0;
        while (update < due_.size() && due_[update] + period < sent) ++update;
        const long frames = static_cast<long>(samples_.size() / 2);
        for (long n = std::max(static_cast<long>(update) * options_.periodFrames, static_cast<long>(kTonePeriod)); n < frames; ++n)
            if (differs(n)) return n;
        return -1;
    }

    float Sample(long frame, int channel) const { return samples_[static_cast<std::size_t>(frame) * 2 + channel]; }
    long Underruns() const { return underruns_; }
    double FramesPerSecond() const { return static_cast<double>(frames_) / seconds_; }

private:
    tests::LogCapture quiet_;
    OpenAlOptions options_;
    std::unique_ptr<SdlFrontEnd> front_;
    std::unique_ptr<World> world_;
    OpenAlAudioDevice* device_ = nullptr;
    int rate_ = 48000;
    GameObject* player_ = nullptr;
    AudioSource* enemyVoice_ = nullptr;
    AudioSource* swordVoice_ = nullptr;
    std::vector<float> samples_;
    std::vector<WallClock::time_point> due_;
    std::atomic<long> underruns_{0};
    long frames_ = 0;
    double seconds_ = 1;
};

// The events a run sends; between them a rest, and a phase that walks over a frame and more.
constexpr int kEvents = 60;
inline std::chrono::microseconds Rest(int i) {
    return std::chrono::milliseconds(100) + std::chrono::microseconds(i * 7919 % 20000);
}
// Long enough for every event and its key's release, with time to hear the last.
constexpr double kRunSeconds = kEvents * 0.16 + 0.5;

// A rig mixing updates of the benchmark's first argument in frames; none, the benchmark skipped,
// when SDL cannot open even its dummy display.
inline std::unique_ptr<EndToEndRig> MakeRig(benchmark::State& state) {
    OpenAlOptions o;
    o.periodFrames = static_cast<int>(state.range(0));
    try {
        return std::make_unique<EndToEndRig>(o);
    } catch (const SdlError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Whether the mixed frame `n` holds sound: a swing heard, after silence.
inline bool Sounding(const EndToEndRig& rig, long n) {
    return std::abs(rig.Sample(n, 0)) > 1e-6f || std::abs(rig.Sample(n, 1)) > 1e-6f;
}

// The latencies' worst, 90th percentile, mean and best against the goal, with the speaker's
// underruns; the benchmark fails when an event was never heard, or when the speaker ran dry: what
// is heard after an underrun comes late by the gap, whatever the path from input to sound.
inline void Report(benchmark::State& state, const EndToEndRig& rig, std::vector<double> ms, double goalMs) {
    if (ms.size() < kEvents) return state.SkipWithError("an event was never heard");
    std::sort(ms.begin(), ms.end());
    state.counters["worst_ms"] = ms.back();
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    state.counters["best_ms"] = ms.front();
    state.counters["goal_ms"] = goalMs;
    state.counters["within_goal"] = ms.back() < goalMs ? 1 : 0;
    state.counters["underruns"] = static_cast<double>(rig.Underruns());
    state.counters["frames_per_s"] = rig.FramesPerSecond();
    if (rig.Underruns() > 0) state.SkipWithError("the speaker ran dry during the run: its latencies are not the path's");
}

// Input to ear for each event sent: the wall-clock time from `sent[i]` to the first frame heard
// that `differs`, in milliseconds.
inline std::vector<double> Latencies(const EndToEndRig& rig, const std::vector<WallClock::time_point>& sent,
                                     const std::function<bool(long)>& differs) {
    std::vector<double> ms;
    for (auto at : sent) {
        long n = rig.FirstAfter(at, differs);
        if (n >= 0) ms.push_back(Ms(rig.HeardAt(n) - at));
    }
    return ms;
}

}  // namespace engine::bench
