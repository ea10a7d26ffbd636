// What tearing down a scene of N objects costs: it should grow in step with N.

#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class Prop : public Component {};

Routine Idle() {
    for (;;) co_await NextFrame();
}

// N objects as a scene holds them: roots of eight, each root with seven children, every object
// with a component, and with the second argument a routine on every root; all are destroyed in
// one frame.
void BM_TeardownOfNObjects(benchmark::State& state) {
    const auto n = state.range(0);
    const bool routines = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            for (std::int64_t i = 0; i < n; i += 8) {
                GameObject* root = world.CreateObject("Root");
                auto* prop = root->AddComponent<Prop>();
                if (routines) prop->StartRoutine(Idle());
                for (int c = 1; c < 8; ++c) world.CreateObject("Part", root)->AddComponent<Prop>();
            }
            for (auto* root : world.RootObjects()) world.Destroy(root);
            state.ResumeTiming();
            world.DestroyMarked();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TeardownOfNObjects)
    ->ArgsProduct({{1000, 8000, 64000}, {0, 1}})
    ->ArgNames({"objects", "routines"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
