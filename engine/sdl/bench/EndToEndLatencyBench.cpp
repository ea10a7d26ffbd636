// Input to ear, end to end, through the window's frame loop as it runs (EndToEndRig): from a head
// tracker's datagram sent, or a cut key's event, to the first mixed sample that reflects it, heard
// through the speaker's queue. Each event comes at its own phase of the frame, after a rest.
//
// A turn is heard as the first sample of the enemy's steady tone that differs from the tone one
// period before; a cut as the first sample of the swing's sound.
#include <array>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/sdl/bench/EndToEndRig.h"
#include "engine/tracker/HeadTrackerWearable.h"

using namespace engine;
using namespace engine::bench;

namespace {

constexpr double kGoalMs = 20;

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
        std::unique_ptr<EndToEndRig> made = MakeRig(state);
        if (!made) return;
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
        Report(state, rig,
               Latencies(rig, sent,
                         [&rig](long n) {
                             for (int c = 0; c < 2; ++c)
                                 if (std::abs(rig.Sample(n, c) - rig.Sample(n - EndToEndRig::kTonePeriod, c)) > 1e-4f)
                                     return true;
                             return false;
                         }),
               kGoalMs);
    }
}

void KeyToSound(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<EndToEndRig> made = MakeRig(state);
        if (!made) return;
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
        Report(state, rig, Latencies(rig, sent, [&rig](long n) { return Sounding(rig, n); }), kGoalMs);
    }
}

// The tuned update size, and a larger one for comparison.
BENCHMARK(HeadTrackerToEar)->ArgNames({"period"})->Arg(128)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(KeyToSound)->ArgNames({"period"})->Arg(128)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
