// A whole game played by the built-in player, from launch to the winner screen, as
// `velkaro --headless --autoplay` plays it without a trace. Reports the game time a run covers and
// the ratio of game time to wall-clock time (the goal: 5000 or more, a 60 s round in 12 ms).

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "runner/HeadlessRunner.h"
#include "app/VelkaroProbe.h"

using namespace velkaro;

namespace {

// The game time in the summary line: "..., game time T s".
double GameTime(const std::string& summary) {
    auto at = summary.rfind("game time ");
    return at == std::string::npos ? 0.0 : std::stod(summary.substr(at + 10));
}

void BM_AutoplayedGame(benchmark::State& state) {
    double gameTime = 0;
    double won = 0;
    for (auto _ : state) {
        HeadlessOptions options;
        options.autoplay = true;
        VelkaroProbe probe;
        std::ostringstream errors, output;
        int status = HeadlessRunner::Run(options, probe, nullptr, nullptr, errors, &output);
        gameTime += GameTime(output.str());
        won += status == 0 ? 1 : 0;
    }
    state.counters["game s/run"] = benchmark::Counter(gameTime, benchmark::Counter::kAvgIterations);
    state.counters["game/wall"] = benchmark::Counter(gameTime, benchmark::Counter::kIsRate);
    state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayedGame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
