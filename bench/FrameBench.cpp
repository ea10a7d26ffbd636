// How long a frame takes with many live objects, each stepping every frame and running a routine,
// and what a burst of creations and end-of-frame destructions costs. Each case also reports the
// heap allocations of its loop: a steady frame makes none.

#include <benchmark/benchmark.h>

#include "bench/HeapCount.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class Walker : public Component {
public:
    void Update() override { Object().GetTransform().Translate({0, 0, 0.01f}); }
};

Routine Pulse() {
    for (;;) co_await Seconds(0.1f);
}

void BM_FrameWithLiveObjects(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* w = world.CreateObject("Walker")->AddComponent<Walker>();
        w->StartRoutine(Pulse());
    }
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60.0);  // buffers reach their size
    {
        bench::HeapCount heap(state);
        for (auto _ : state) {
            world.Step(1.0 / 60.0);
            heap.Frame();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithLiveObjects)->Arg(10)->Arg(100)->Arg(1000);

void BM_CreateAndDestroyInAFrame(benchmark::State& state) {
    World world;
    {
        bench::HeapCount heap(state);
        for (auto _ : state) {
            for (int i = 0; i < state.range(0); ++i) world.Destroy(world.CreateObject("Star"));
            world.Step(1.0 / 60.0);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateAndDestroyInAFrame)->Arg(10)->Arg(100);

}  // namespace
