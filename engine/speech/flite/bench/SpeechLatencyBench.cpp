// The built-in voice's announcement latency, from Speak (a focus moving) to the first mixed sample
// of speech through the OpenAL loopback device, and the frame time while speech is synthesised.
//
// Frames run at 60 a second in real time: a Speak is made in a frame, the sentence is synthesised on
// the worker, and the first frame's sync after it is done starts the voice. From there the mixer's
// own pickup is counted in mixed frames, and the speaker's queue (periods × period frames, as
// openal_bench explains) is added.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/openal/OpenAlOptions.h"
#include "engine/speech/flite/tests/BuiltInVoice.h"

using namespace engine;
using engine::testing::VoiceWorld;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = VoiceWorld::kFrame;
constexpr std::string_view kAnnouncements[] = {"Play, button.", "Settings, button.", "Master volume, eighty.",
                                               "Three hearts left.", "Level two.", "Back."};

// The built-in voice as the world's speech; none, with the benchmark skipped, where OpenAL Soft
// cannot make a loopback device.
FliteSpeech* BuiltInVoice(VoiceWorld& w, benchmark::State& state) {
    if (!w.device) {
        state.SkipWithError("OpenAL Soft cannot make a loopback device");
        return nullptr;
    }
    auto made = std::make_unique<FliteSpeech>();
    FliteSpeech* speech = made.get();
    w.world.GetServices().speech = std::move(made);
    return speech;
}

// Mean, median, 90th centile and worst of the requests measured, beside the goal.
void ReportLatencies(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    double mean = 0;
    for (double l : latencies) mean += l;
    state.counters["mean_ms"] = mean / static_cast<double>(latencies.size());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    state.counters["worst_ms"] = latencies.back();
    state.counters["goal_ms"] = 50;
}

void AnnouncementToFirstSample(benchmark::State& state) {
    const OpenAlOptions o;
    std::vector<double> latencies;
    std::size_t n = 0;
    for (auto _ : state) {
        VoiceWorld w;
        FliteSpeech* voice = BuiltInVoice(w, state);
        if (!voice) return;
        FliteSpeech& speech = *voice;

        const auto t0 = WallClock::now();
        speech.Speak(kAnnouncements[n++ % std::size(kAnnouncements)], true);
        int frames = 0;
        while (speech.Voice() == AudioDevice::kNoVoice && frames < 120) {
            ++frames;
            std::this_thread::sleep_until(t0 + std::chrono::duration<double>(frames * kFrame));
            w.world.Step(kFrame);
        }
        std::vector<float> out(static_cast<std::size_t>(o.periodFrames) * 2);
        long pickup = 0;
        for (bool heard = false; !heard && pickup < 48000; pickup += heard ? 0 : o.periodFrames) {
            w.device->Render(out.data(), o.periodFrames);
            for (std::size_t i = 0; i < out.size() && !heard; ++i)
                if (std::abs(out[i]) > 1e-4f) {
                    heard = true;
                    pickup += static_cast<long>(i / 2);
                }
        }
        double ms = frames * kFrame * 1000 + (static_cast<double>(pickup) + o.periods * o.periodFrames) * 1000.0 /
                                                    w.device->Frequency();
        latencies.push_back(ms);
    }
    ReportLatencies(state, latencies);
}
BENCHMARK(AnnouncementToFirstSample)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, with the announcement cutting off one being said (a focus key pressed while the last
// button's words still sound): from Speak to the first sample of the new words.
void AnnouncementOverSpeechToFirstSample(benchmark::State& state) {
    const OpenAlOptions o;
    std::vector<double> latencies;
    std::size_t n = 0;
    for (auto _ : state) {
        VoiceWorld w;
        FliteSpeech* voice = BuiltInVoice(w, state);
        if (!voice) return;
        FliteSpeech& speech = *voice;
        speech.Speak("Welcome, warrior. Here your ears are your eyes: every enemy is heard before it is seen.", false);
        if (!w.FramesUntil([&] { return speech.Voice() != AudioDevice::kNoVoice; })) {
            state.SkipWithError("the built-in voice said nothing");
            return;
        }
        for (int i = 0; i < 20; ++i) w.Frame();  // a third of a second into it

        const auto t0 = WallClock::now();
        speech.Speak(kAnnouncements[n++ % std::size(kAnnouncements)], true);
        const std::size_t samplesPerFrame = static_cast<std::size_t>(w.device->Frequency() / 60);
        double ms = -1;
        // The cut silences the old words before the next mix: what sounds after it is the new.
        for (int frames = 1; ms < 0 && frames < 120; ++frames) {
            std::this_thread::sleep_until(t0 + std::chrono::duration<double>(frames * kFrame));
            std::size_t from = w.heard.size() / 2;
            w.Frame();
            for (std::size_t f = from; f < w.heard.size() / 2 && ms < 0; ++f)
                if (std::abs(w.heard[2 * f]) > 1e-4f || std::abs(w.heard[2 * f + 1]) > 1e-4f) {
                    // As the other case counts: the frame, then the samples mixed after it.
                    double into = static_cast<double>(f - from) / static_cast<double>(samplesPerFrame);
                    ms = ((frames + into) * kFrame) * 1000 + o.periods * o.periodFrames * 1000.0 / w.device->Frequency();
                }
        }
        if (ms < 0) {
            state.SkipWithError("the new words were never heard");
            return;
        }
        latencies.push_back(ms);
    }
    ReportLatencies(state, latencies);
}
BENCHMARK(AnnouncementOverSpeechToFirstSample)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames at 60 a second while a lesson's paragraph is synthesised and said.
void FrameTimeWhileSynthesising(benchmark::State& state) {
    double worst = 0, total = 0;
    long frames = 0, over = 0;
    for (auto _ : state) {
        VoiceWorld w;
        FliteSpeech* voice = BuiltInVoice(w, state);
        if (!voice) return;
        FliteSpeech& speech = *voice;
        speech.Speak("Welcome, warrior. Here your ears are your eyes: every enemy is heard before it is seen. Hold your "
                     "phone like the handle of a sword. When you are ready, tap anywhere on the screen to continue.",
                     false);
        const auto t0 = WallClock::now();
        for (long k = 1; speech.Synthesising() || k < 10; ++k) {
            std::this_thread::sleep_until(t0 + std::chrono::duration<double>(k * kFrame));
            auto start = WallClock::now();
            w.Frame();
            double ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
            over += ms > kFrame * 1000;
        }
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = total / static_cast<double>(frames);
    state.counters["frames_over_budget"] = static_cast<double>(over);
    state.counters["budget_ms"] = kFrame * 1000;
}
BENCHMARK(FrameTimeWhileSynthesising)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
