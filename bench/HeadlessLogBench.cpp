// A long headless run of a game that writes a log line every frame, as the real game's idle
// screens and enemies do. Reports the most heap held at once beyond what the run held after its
// first minute (`held MB`): the runner keeps no lines, so it stays near 0 however long the run.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/HeadlessBinding.h"
#include "players/GameProbe.h"
#include "runner/HeadlessOptions.h"
#include "runner/HeadlessRunner.h"
#include "runner/Script.h"
#include "bench/HeapCount.h"
#include "engine/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace velkaro;

namespace {

// Heap held one minute into the run.
std::int64_t heldAfterAMinute = 0;

class Chatter : public engine::Component {
public:
    void Update() override {
        auto frame = GetWorld().FrameCount();
        engine::Log::Info("a line of about the length the game writes, frame " + std::to_string(frame));
        if (frame == 3600) {  // one minute in, at 60 frames a second
            heldAfterAMinute = bench::HeapBytesInUse();
            bench::ResetHeapPeak();
        }
    }
};

class ChattyGame : public GameProbe {
public:
    void Boot(engine::World& world, const HeadlessOptions& options) override {
        world.Scenes().SetBuilder([](const std::string&, engine::World& w) {
            w.CreateObject("Chatter")->AddComponent<Chatter>();
            return true;
        });
        world.Scenes().LoadNow(options.startScene);
    }
    bool MenuOpen(std::string_view) override { return false; }
    engine::Button* FindButton(std::string_view, std::string_view) override { return nullptr; }
    std::string ModeName() override { return "None"; }
    bool EnemyLive() override { return false; }
};

// Arg: the run's game time in minutes.
void BM_HeadlessRunLogLines(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0)) * 60;
    // The last line of a script that ends at the run's end, waiting for a line never written.
    Script script = Script::Parse("@" + std::to_string(seconds - 1) + " wait log never written within 1\n", "bench.vks");
    double held = 0;
    for (auto _ : state) {
        ChattyGame game;
        HeadlessOptions options;
        std::ostringstream errors;
        HeadlessRunner::Run(options, game, HeadlessBinding::Devices, &script, nullptr, errors);
        held += static_cast<double>(bench::HeapPeak() - heldAfterAMinute);
    }
    state.counters["held MB"] = benchmark::Counter(held / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessRunLogLines)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
