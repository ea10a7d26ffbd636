// Swing to sound from a phone: a swing message sent over the loopback address, through TLS and the
// WebSocket, to the first mixed frame of the swing's clip.
//
// Two stretches add up. The message waits in the server's queue for the next frame's input read,
// which the frame loop makes once a frame (1/60 s here): it is sent at phases spread over a whole
// frame, and the wait is measured on the wall clock from the send to the poll that returns it.
// The play request that frame makes is then mixed by the loopback device as the latency bench of the
// audio backend reckons it: the frames the mixer itself takes, plus a full queue of updates at the
// worst phase (128-frame updates, 3 queued, at 48 kHz, as the window plays).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/Services.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/tests/WhiteNoise.h"
#include "engine/phone/PhoneServer.h"
#include "engine/phone/tests/PhoneClient.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGoalMs = 25;
constexpr int kPhases = 32;

double Ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The frames from the play request to its first mixed frame, with the mixer's own pickup.
long MixPickup(const OpenAlOptions& o, int& rate) {
    World world;
    auto opened = OpenAlAudioDevice::OpenLoopback(o);
    OpenAlAudioDevice* device = opened.get();
    world.GetServices().audio = std::move(opened);
    rate = device->Frequency();
    const AudioClip* clip = &world.GetServices().clips->Add("Swing", testing::WhiteNoise(rate, 1.0f));
    world.CreateObject("Player")->AddComponent<AudioListener>();
    AudioSource* source = world.CreateObject("Sword")->AddComponent<AudioSource>();
    source->SetClip(clip);
    world.Step(kFrame);
    std::vector<float> out(static_cast<std::size_t>(o.periodFrames) * 2);
    device->Render(out.data(), o.periodFrames);
    source->Play();
    world.Step(kFrame);  // the frame's sync hands the request to the device
    for (long frames = 0; frames < 16L * o.periodFrames; frames += o.periodFrames) {
        device->Render(out.data(), o.periodFrames);
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) > 1e-7f) return frames + static_cast<long>(i / 2);
    }
    return -1;
}

void PhoneSwingToSound(benchmark::State& state) {
    tests::LogCapture quiet;
    auto folder = std::filesystem::temp_directory_path() / "velkaro-phone-bench";
    PhoneServer server;
    PhoneServer::Settings s;
    s.host = "127.0.0.1";
    s.certificateFolder = folder;
    if (!server.Start(s)) return state.SkipWithError(server.Error().c_str());
    tests::PhoneClient phone(server.Port());
    if (!phone.Open("/socket?k=" + server.Token() + "&role=sword")) return state.SkipWithError("the socket was refused");

    OpenAlOptions o;
    int rate = o.frequency;
    long pickup = MixPickup(o, rate);
    if (pickup < 0) return state.SkipWithError("the swing was not heard");
    const double mixMs = (static_cast<double>(pickup) + o.periods * o.periodFrames) * 1000.0 / rate;

    const auto frame = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(kFrame));
    std::vector<double> waits;
    int phase = 0;
    for (auto _ : state) {
        // Rest between swings, so each is a change the poll keeps.
        phone.Send(R"({"motion":[0,-1,0]})");
        std::this_thread::sleep_for(2 * frame);
        server.Poll();
        auto frameStart = WallClock::now();
        std::this_thread::sleep_until(frameStart + frame * (phase++ % kPhases) / kPhases);
        auto sent = WallClock::now();
        phone.Send(R"({"motion":[3,-1,0]})");
        auto poll = frameStart + frame;
        for (int i = 0; i < 60; ++i, poll += frame) {
            std::this_thread::sleep_until(poll);
            auto r = server.Poll();
            if (r.acceleration && r.acceleration->x > 2) break;
        }
        waits.push_back(Ms(WallClock::now() - sent));
    }
    double worst = *std::max_element(waits.begin(), waits.end());
    double mean = 0;
    for (double w : waits) mean += w / static_cast<double>(waits.size());
    state.counters["frame_wait_worst_ms"] = worst;
    state.counters["mix_worst_ms"] = mixMs;
    state.counters["worst_ms"] = worst + mixMs;
    state.counters["mean_ms"] = mean + mixMs - o.periodFrames * 500.0 / rate;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["within_goal"] = worst + mixMs < kGoalMs ? 1 : 0;
}

BENCHMARK(PhoneSwingToSound)->Iterations(kPhases * 2)->Unit(benchmark::kMillisecond);

}  // namespace
