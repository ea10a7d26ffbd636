// A whole game played by the built-in player, from launch to the winner screen, as
// `velkaro --headless --autoplay` plays it without a trace. Reports the game time a run covers and
// the ratio of game time to wall-clock time (the goal: 5000 or more, a 60 s round in 12 ms), and the
// heap allocations of the frames of play, those in which an enemy is in the field (the goal: none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessBinding.h"
#include "app/VelkaroProbe.h"
#include "bench/HeapCount.h"
#include "engine/scene/World.h"
#include "runner/HeadlessRunner.h"

using namespace velkaro;

namespace {

// The game time in the summary line: "..., game time T s".
double GameTime(const std::string& summary) {
    auto at = summary.rfind("game time ");
    return at == std::string::npos ? 0.0 : std::stod(summary.substr(at + 10));
}

// Counts each frame's allocations, from one frame's end to the next's, and keeps those of the frames
// that ended with an enemy in the field.
class CountingProbe : public VelkaroProbe {
public:
    explicit CountingProbe(std::vector<std::uint64_t>& playFrames) : playFrames_(playFrames) {}
    void Boot(engine::World& world, const HeadlessOptions& options) override {
        VelkaroProbe::Boot(world, options);
        last_ = bench::HeapAllocations();
        world.Present().Add([this] {
            const std::uint64_t now = bench::HeapAllocations();
            // A frame that brings an enemy in or takes one out makes and unmakes objects: play is
            // the frames between.
            const bool live = EnemyLive();
            if (live && wasLive_ && playFrames_.size() < playFrames_.capacity()) playFrames_.push_back(now - last_);
            wasLive_ = live;
            last_ = bench::HeapAllocations();
        });
    }

private:
    std::vector<std::uint64_t>& playFrames_;
    std::uint64_t last_ = 0;
    bool wasLive_ = false;
};

void BM_AutoplayedGame(benchmark::State& state) {
    double gameTime = 0;
    double won = 0;
    std::vector<std::uint64_t> playFrames;
    playFrames.reserve(1u << 20);
    for (auto _ : state) {
        HeadlessOptions options;
        options.autoplay = true;
        CountingProbe probe(playFrames);
        std::ostringstream errors, output;
        int status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, nullptr, errors, &output);
        gameTime += GameTime(output.str());
        won += status == 0 ? 1 : 0;
    }
    const auto allocating = std::count_if(playFrames.begin(), playFrames.end(), [](std::uint64_t n) { return n > 0; });
    std::uint64_t total = 0;
    for (std::uint64_t n : playFrames) total += n;
    state.counters["game s/run"] = benchmark::Counter(gameTime, benchmark::Counter::kAvgIterations);
    state.counters["game/wall"] = benchmark::Counter(gameTime, benchmark::Counter::kIsRate);
    state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
    state.counters["play frames/run"] = benchmark::Counter(static_cast<double>(playFrames.size()), benchmark::Counter::kAvgIterations);
    state.counters["allocating/run"] = benchmark::Counter(static_cast<double>(allocating), benchmark::Counter::kAvgIterations);
    state.counters["play allocs/frame"] = playFrames.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(playFrames.size());
    if (playFrames.empty()) state.SkipWithError("no frame of play: the built-in player never met an enemy");
}
BENCHMARK(BM_AutoplayedGame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
