// The real game idling on its start screen: what one steady frame costs, and that it allocates
// nothing.

#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "bench/HeapCount.h"
#include "engine/Log.h"
#include "engine/scene/World.h"
#include "screens/StartUI.h"

namespace {

constexpr double kScreenFrame = 1.0 / 60.0;

void BM_StartScreenIdle(benchmark::State& state) {
    // The game's lines would bury the figures; they are counted all the same.
    struct Quiet {
        int token = engine::Log::AddListener([](const engine::LogEntry&) {});
        ~Quiet() { engine::Log::RemoveListener(token); }
    } quiet;
    engine::World world;
    if (!velkaro::GameBoot::Boot(world, "Splash")) {
        state.SkipWithError("the start scene did not load");
        return;
    }
    // The splash holds, fades and hands over within seconds.
    for (int i = 0; i < 60 * 20 && !velkaro::StartUI::IsOpen(); ++i) world.Step(kScreenFrame);
    if (!velkaro::StartUI::IsOpen()) {
        state.SkipWithError("the start screen never opened");
        return;
    }
    for (int i = 0; i < 60; ++i) world.Step(kScreenFrame);  // let the hand-over settle
    bench::HeapCount heap(state);
    for (auto _ : state) {
        world.Step(kScreenFrame);
        heap.Frame();
    }
}
BENCHMARK(BM_StartScreenIdle);

}  // namespace
