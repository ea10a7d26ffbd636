// Swing to sound from a phone, end to end, through the window's frame loop as it runs
// (EndToEndRig): a swing message sent over the loopback address, through TLS and the WebSocket,
// the server's wake of the frame loop, the frame that reads it as the sword's motion, to the first
// mixed sample of the swing's sound, heard through the speaker's queue. Each swing comes at its
// own phase of the frame, after a rest.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/phone/PhoneServer.h"
#include "engine/phone/PhoneWearable.h"
#include "engine/phone/tests/PhoneClient.h"
#include "engine/sdl/bench/EndToEndRig.h"

using namespace engine;
using namespace engine::bench;

namespace {

constexpr double kGoalMs = 25;

void PhoneSwingToSound(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<EndToEndRig> made = MakeRig(state);
        if (!made) return;
        EndToEndRig& rig = *made;
        auto server = std::make_unique<PhoneServer>();
        PhoneServer::Settings s;
        s.host = "127.0.0.1";
        s.certificateFolder = std::filesystem::temp_directory_path() / "velkaro-phone-bench";
        if (!server->Start(s)) return state.SkipWithError(server->Error().c_str());
        server->WakeOnArrival(rig.Front().Waker());
        const int port = server->Port();
        const std::string token = server->Token();
        // The sword's readings reach the window's platform as they do in play.
        auto* platform = static_cast<SdlPlatform*>(rig.GetWorld().GetServices().platform.get());
        auto phone = std::make_unique<PhoneWearable>(
            [&server](std::string&) -> std::unique_ptr<PhoneLink> { return std::move(server); },
            [platform](const PhoneLink::Readings& r) { platform->SetPhoneSword(r.swordConnected, r.acceleration, r.touches); });
        phone->SetOn(true);
        rig.GetWorld().GetServices().wearable = std::move(phone);

        tests::PhoneClient client(port);
        if (!client.Open("/socket?k=" + token + "&role=sword")) return state.SkipWithError("the socket was refused");
        std::vector<WallClock::time_point> sent;
        rig.Run(kRunSeconds, [&] {
            for (int i = 0; i < kEvents; ++i) {
                client.Send(R"({"motion":[0,-1,0]})");
                std::this_thread::sleep_for(Rest(i));
                sent.push_back(WallClock::now());
                client.Send(R"({"motion":[3,-1,0]})");
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        });
        Report(state, rig, Latencies(rig, sent, [&rig](long n) { return Sounding(rig, n); }), kGoalMs);
    }
}

// The window's update size, and a larger one for comparison.
BENCHMARK(PhoneSwingToSound)->ArgNames({"period"})->Arg(128)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
