// Swing-to-sound (a play request to the first mixed frame of its clip) and head-to-ear (a new listener
// rotation to the first mixed frame that reflects it), through the loopback device at the update size
// the speaker output is given.
//
// The loopback device mixes when asked, so the speaker's timing is played out around it: its mixer
// keeps `periods` updates queued and mixes one more each time the speaker has taken one. A request made
// `phase` frames after a mix is taken by the next mix, whose first frame is heard a full queue after
// that mix was due. So latency = pickup + queue - phase, where pickup (the frames the mixer itself
// takes, filters included) is measured here, and phase runs over one update: the worst case is phase 0.
//
// This is the mixer's part alone; the window's benchmark of input to ear (EndToEndLatencyBench)
// times it end to end, the frame loop's wait for input included.
//
// Underruns: a mixer paced in real time on its own thread, 32 voices playing, renders one update
// at each update's time; when a render ends after the queue would have run dry, the speaker had
// nothing to play.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/tests/WhiteNoise.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using engine::testing::WhiteNoise;
using engine::tests::LogCapture;

namespace {

constexpr double kFrame = 1.0 / 60;


// A player facing front and an enemy at the right spawn point, on a loopback device.
class Scene {
public:
    explicit Scene(const OpenAlOptions& options) {
        auto opened = OpenAlAudioDevice::OpenLoopback(options);
        device = opened.get();
        world.GetServices().audio = std::move(opened);
        const AudioClip* clip = &world.GetServices().clips->Add("Swing", WhiteNoise(device->Frequency(), 2.0f));
        player = world.CreateObject("Player");
        player->AddComponent<AudioListener>();
        GameObject* enemy = world.CreateObject("Enemy");
        enemy->GetTransform().SetPosition({5, 0, 0});
        source = enemy->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetSpatial(true);
        source->SetLoop(true);
        world.Step(kFrame);
    }

    // One update's frames, stereo.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        device->Render(out.data(), frames);
        return out;
    }

    LogCapture quiet;
    World world;
    OpenAlAudioDevice* device = nullptr;
    GameObject* player = nullptr;
    AudioSource* source = nullptr;
};

// The first frame from `from` on where `heard` holds sound (or, with a reference, differs from it).
long FirstFrame(const std::vector<float>& heard, const std::vector<float>* reference, long from) {
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < heard.size(); ++i) {
        float r = reference ? (*reference)[i] : 0.0f;
        if (std::abs(heard[i] - r) > 1e-7f) return static_cast<long>(i / 2);
    }
    return -1;
}

void Report(benchmark::State& state, const OpenAlOptions& o, int rate, const std::vector<long>& pickups) {
    long worst = *std::max_element(pickups.begin(), pickups.end());
    double mean = 0;
    for (long p : pickups) mean += static_cast<double>(p);
    mean /= static_cast<double>(pickups.size());
    const double queue = static_cast<double>(o.periods) * o.periodFrames;
    const double ms = 1000.0 / rate;
    state.counters["pickup_frames"] = static_cast<double>(worst);
    state.counters["queue_ms"] = queue * ms;
    state.counters["worst_ms"] = (static_cast<double>(worst) + queue) * ms;
    state.counters["mean_ms"] = (mean + queue - o.periodFrames / 2.0) * ms;
}

OpenAlOptions OptionsOf(const benchmark::State& state) {
    OpenAlOptions o;
    o.periodFrames = static_cast<int>(state.range(0));
    o.periods = static_cast<int>(state.range(1));
    return o;
}

constexpr int kUpdatesBefore = 8;
constexpr int kUpdatesAfter = 8;

void SwingToSound(benchmark::State& state) {
    const OpenAlOptions o = OptionsOf(state);
    std::vector<long> pickups;
    int rate = o.frequency;
    for (auto _ : state) {
        Scene scene(o);
        rate = scene.device->Frequency();
        int before = 1 + static_cast<int>(pickups.size() % kUpdatesBefore);
        std::vector<float> heard;
        for (int i = 0; i < before; ++i) {
            auto m = scene.Mix(o.periodFrames);
            heard.insert(heard.end(), m.begin(), m.end());
        }
        long requestedAt = static_cast<long>(heard.size() / 2);
        scene.source->Play();
        for (int i = 0; i < kUpdatesAfter; ++i) {
            auto m = scene.Mix(o.periodFrames);
            heard.insert(heard.end(), m.begin(), m.end());
        }
        long first = FirstFrame(heard, nullptr, 0);
        if (first < requestedAt) {
            state.SkipWithError("the clip was not heard, or before it was asked for");
            return;
        }
        pickups.push_back(first - requestedAt);
    }
    Report(state, o, rate, pickups);
}

void HeadToEar(benchmark::State& state) {
    const OpenAlOptions o = OptionsOf(state);
    const int updates = kUpdatesBefore + 1 + kUpdatesAfter;
    auto run = [&](int turnAfter) {
        Scene scene(o);
        scene.source->Play();
        std::vector<float> heard;
        for (int i = 0; i < updates; ++i) {
            if (i == turnAfter) {
                scene.player->GetTransform().SetEulerAngles({0, 90, 0});
                scene.world.Step(kFrame);  // the frame's sync hands the new pose to the device
            }
            auto m = scene.Mix(o.periodFrames);
            heard.insert(heard.end(), m.begin(), m.end());
        }
        return std::make_pair(heard, scene.device->Frequency());
    };
    const auto [reference, rate] = run(-1);
    std::vector<long> pickups;
    for (auto _ : state) {
        int turnAfter = 1 + static_cast<int>(pickups.size() % kUpdatesBefore);
        auto turned = run(turnAfter).first;
        long turnedAt = static_cast<long>(turnAfter) * o.periodFrames;
        long first = FirstFrame(turned, &reference, 0);
        if (first < turnedAt) {
            state.SkipWithError("the turn was not heard, or before it was made");
            return;
        }
        pickups.push_back(first - turnedAt);
    }
    Report(state, o, rate, pickups);
}

void Underruns(benchmark::State& state) {
    const OpenAlOptions o = OptionsOf(state);
    constexpr int kVoices = 32;
    constexpr double kSeconds = 2.0;
    long underruns = 0, updates = 0;
    double worstLateMs = 0;
    for (auto _ : state) {
        Scene scene(o);
        const AudioClip* clip = scene.source->Clip();
        for (int i = 1; i < kVoices; ++i) {
            GameObject* e = scene.world.CreateObject("Enemy");
            const float angle = 6.2831853f * static_cast<float>(i) / kVoices;
            e->GetTransform().SetPosition({5 * std::sin(angle), 0, 5 * std::cos(angle)});
            auto* s = e->AddComponent<AudioSource>();
            s->SetClip(clip);
            s->SetSpatial(true);
            s->SetLoop(true);
            s->Play();
        }
        scene.source->Play();
        scene.world.Step(kFrame);

        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration<double>(static_cast<double>(o.periodFrames) / scene.device->Frequency());
        const auto slack = period * (o.periods - 1);  // what is queued when an update falls due
        std::vector<float> out(static_cast<std::size_t>(o.periodFrames) * 2);
        const auto start = Clock::now();
        const long count = static_cast<long>(kSeconds / period.count());
        // The game's frames go on beside the mixer, as in play: sixty a second, or as many as the
        // window runs while input streams in (a mouse turning the head).
        const double frame = 1.0 / static_cast<double>(state.range(2));
        std::atomic<bool> done{false};
        std::thread game([&] {
            auto next = Clock::now();
            while (!done.load()) {
                next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
                std::this_thread::sleep_until(next);
                scene.player->GetTransform().SetEulerAngles({0, static_cast<float>(std::fmod(360 * scene.world.UnscaledTime(), 360.0)), 0});
                scene.world.Step(frame);
            }
        });
        for (long k = 0; k < count; ++k) {
            const auto due = start + std::chrono::duration_cast<Clock::duration>(period * k);
            std::this_thread::sleep_until(due);
            scene.device->Render(out.data(), o.periodFrames);
            const auto late = std::chrono::duration<double>(Clock::now() - due);
            worstLateMs = std::max(worstLateMs, 1000.0 * late.count());
            if (late > slack) ++underruns;
        }
        done = true;
        game.join();
        updates += count;
    }
    state.counters["underruns"] = static_cast<double>(underruns);
    state.counters["updates"] = static_cast<double>(updates);
    state.counters["worst_late_ms"] = worstLateMs;
    if (underruns > 0) state.SkipWithError("the speaker ran dry");
}

// The tuned update size, a smaller one, and OpenAL Soft's own default for comparison.
BENCHMARK(SwingToSound)->ArgNames({"period", "periods"})->Args({128, 3})->Args({256, 3})->Args({1024, 3})->Iterations(16);
BENCHMARK(HeadToEar)->ArgNames({"period", "periods"})->Args({128, 3})->Args({256, 3})->Args({1024, 3})->Iterations(16);
BENCHMARK(Underruns)->ArgNames({"period", "periods", "fps"})->Args({128, 3, 60})->Args({128, 3, 500})->Args({256, 3, 60})
    ->Args({256, 3, 500})->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
