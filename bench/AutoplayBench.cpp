// Whole games played by the built-in players, from launch to the winner screen, as
// `velkaro --headless --autoplay` plays them without a trace, on seeds 1-30. Reports the game time a
// run covers and the ratio of game time to wall-clock time (the goal: 5000 or more, a 60 s round in
// 12 ms), and the heap allocations of the frames of play, those that begin and end with an enemy in
// the field (the goal: none, and a run with any fails).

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

// The built-in players the whole-game figure covers: an expert, a person, and a person who cannot see.
struct BuiltInPlayer {
    HeadlessOptions::Skill skill;
    bool blind;
};
constexpr BuiltInPlayer kPlayers[] = {{HeadlessOptions::Skill::Expert, false},
                               {HeadlessOptions::Skill::Human, false},
                               {HeadlessOptions::Skill::Expert, true}};
constexpr std::uint64_t kSeeds = 30;

// One iteration plays seeds 1-30 with one player; a frame of play that allocates fails the run.
void BM_AutoplayedGame(benchmark::State& state) {
    const BuiltInPlayer player = kPlayers[state.range(0)];
    double gameTime = 0;
    double won = 0;
    std::vector<std::uint64_t> playFrames;
    playFrames.reserve(1u << 22);
    std::uint64_t firstAllocatingSeed = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
            HeadlessOptions options;
            options.autoplay = true;
            options.seed = seed;
            options.skill = player.skill;
            options.blind = player.blind;
            const std::size_t before = playFrames.size();
            CountingProbe probe(playFrames);
            std::ostringstream errors, output;
            int status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, nullptr, errors, &output);
            gameTime += GameTime(output.str());
            won += status == 0 ? 1 : 0;
            if (!firstAllocatingSeed &&
                std::any_of(playFrames.begin() + static_cast<std::ptrdiff_t>(before), playFrames.end(),
                            [](std::uint64_t n) { return n > 0; }))
                firstAllocatingSeed = seed;
        }
    }
    const auto allocating = std::count_if(playFrames.begin(), playFrames.end(), [](std::uint64_t n) { return n > 0; });
    std::uint64_t total = 0, most = 0;
    for (std::uint64_t n : playFrames) {
        total += n;
        most = std::max(most, n);
    }
    const double games = static_cast<double>(state.iterations() * kSeeds);
    state.counters["game s/run"] = gameTime / games;
    state.counters["game/wall"] = benchmark::Counter(gameTime, benchmark::Counter::kIsRate);
    state.counters["won"] = won / games;
    state.counters["play frames/run"] = static_cast<double>(playFrames.size()) / games;
    state.counters["allocating/run"] = static_cast<double>(allocating) / games;
    state.counters["play allocs/frame"] = playFrames.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(playFrames.size());
    state.counters["max"] = static_cast<double>(most);
    if (playFrames.empty()) state.SkipWithError("no frame of play: the built-in player never met an enemy");
    else if (firstAllocatingSeed)
        state.SkipWithError((std::to_string(allocating) + " of " + std::to_string(playFrames.size()) + " frames of play allocate (" +
                             std::to_string(total) + " allocations, at most " + std::to_string(most) +
                             " in one), the first at seed " + std::to_string(firstAllocatingSeed))
                                .c_str());
}
BENCHMARK(BM_AutoplayedGame)
    ->ArgName("player")  // 0 expert, 1 human, 2 blind
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
