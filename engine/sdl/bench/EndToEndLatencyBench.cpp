// Input to ear, end to end, through the window's frame loop as it runs (EndToEndRig): from a head
// tracker's datagram sent, or a cut key's event, to the first mixed sample that reflects it, heard
// through the speaker's queue. Each event comes at its own phase of the frame, after a rest.
//
// A turn is heard as the first sample of the enemy's steady tone that differs from the tone one
// period before; a cut as the first sample of the swing's sound.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/sdl/bench/EndToEndRig.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/tracker/HeadTrackerWearable.h"

using namespace engine;
using namespace engine::bench;

namespace {

constexpr double kGoalMs = 20;
constexpr int kEvents = 60;

// Between events: a rest, and a phase that walks over a frame and more.
std::chrono::microseconds Rest(int i) { return std::chrono::milliseconds(100) + std::chrono::microseconds(i * 7919 % 20000); }
// Long enough for every event, with time to hear the last.
constexpr double kRunSeconds = kEvents * 0.16 + 0.5;

void Report(benchmark::State& state, const EndToEndRig& rig, std::vector<double> ms) {
    if (ms.size() < kEvents) return state.SkipWithError("an event was never heard");
    std::sort(ms.begin(), ms.end());
    state.counters["worst_ms"] = ms.back();
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    state.counters["best_ms"] = ms.front();
    state.counters["goal_ms"] = kGoalMs;
    state.counters["within_goal"] = ms.back() < kGoalMs ? 1 : 0;
    state.counters["underruns"] = static_cast<double>(rig.Underruns());
    state.counters["frames_per_s"] = rig.FramesPerSecond();
}

OpenAlOptions OptionsOf(const benchmark::State& state) {
    OpenAlOptions o;
    o.periodFrames = static_cast<int>(state.range(0));
    return o;
}

class DatagramSender {
public:
    explicit DatagramSender(int port) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(static_cast<std::uint16_t>(port));
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~DatagramSender() { close(fd_); }
    void SendYaw(double yaw) {
        // X, Y, Z, yaw, pitch, roll as little-endian doubles (this machine's order).
        std::array<double, 6> pose{0, 0, 0, yaw, 0, 0};
        sendto(fd_, pose.data(), sizeof pose, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

private:
    int fd_;
    sockaddr_in to_{};
};

void HeadTrackerToEar(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<EndToEndRig> made;
        try {
            made = std::make_unique<EndToEndRig>(OptionsOf(state));
        } catch (const SdlError& e) {
            return state.SkipWithError(e.what());
        }
        EndToEndRig& rig = *made;
        auto tracker = std::make_unique<HeadTrackerWearable>("127.0.0.1", 0);
        if (!tracker->Listening()) return state.SkipWithError(tracker->ListenError().c_str());
        tracker->WakeOnArrival(rig.Front().Waker());
        DatagramSender sender(tracker->LocalPort());
        rig.GetWorld().GetServices().wearable = std::move(tracker);
        rig.Player().AddComponent<RotationMatcher>();
        rig.EnemyVoice().Play();

        std::vector<WallClock::time_point> sent;
        rig.Run(kRunSeconds, [&] {
            sender.SendYaw(0);  // connects, facing front
            for (int i = 0; i < kEvents; ++i) {
                std::this_thread::sleep_for(Rest(i));
                sent.push_back(WallClock::now());
                sender.SendYaw(i % 2 ? 0 : 90);
            }
        });
        Report(state, rig, Latencies(rig, sent, [&rig](long n) {
                   for (int c = 0; c < 2; ++c)
                       if (std::abs(rig.Sample(n, c) - rig.Sample(n - EndToEndRig::kTonePeriod, c)) > 1e-4f) return true;
                   return false;
               }));
    }
}

void KeyToSound(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<EndToEndRig> made;
        try {
            made = std::make_unique<EndToEndRig>(OptionsOf(state));
        } catch (const SdlError& e) {
            return state.SkipWithError(e.what());
        }
        EndToEndRig& rig = *made;
        std::vector<WallClock::time_point> sent;
        auto key = [](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_SPACE;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
            SDL_PushEvent(&e);
        };
        rig.Run(kRunSeconds, [&] {
            for (int i = 0; i < kEvents; ++i) {
                std::this_thread::sleep_for(Rest(i));
                sent.push_back(WallClock::now());
                key(SDL_KEYDOWN);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                key(SDL_KEYUP);
            }
        });
        Report(state, rig, Latencies(rig, sent, [&rig](long n) {
                   return std::abs(rig.Sample(n, 0)) > 1e-6f || std::abs(rig.Sample(n, 1)) > 1e-6f;
               }));
    }
}

// The tuned update size, and a larger one for comparison.
BENCHMARK(HeadTrackerToEar)->ArgNames({"period"})->Arg(128)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(KeyToSound)->ArgNames({"period"})->Arg(128)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
