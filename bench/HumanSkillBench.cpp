// Whole games played by the built-in player at the human skill, one per seed, from launch to the
// winner screen. Prints, per level, the deaths and the share of games that won it on the first
// try, and the longest game; the counters give the same figures.
//
// The curve it measures: level 1 won first time in at least 90 % of games, level 4 in 40-80 %, and
// every game won within the hour.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/HeadlessBinding.h"
#include "runner/HeadlessRunner.h"
#include "players/PlayRecord.h"
#include "app/VelkaroProbe.h"

using namespace velkaro;

namespace {

constexpr int kLevels = 4;

void BM_HumanSkillGames(benchmark::State& state) {
    const int seeds = static_cast<int>(state.range(0));
    int deaths[kLevels] = {}, diedAt[kLevels] = {}, firstTry[kLevels] = {}, reached[kLevels] = {};
    int won = 0, wonInTheHour = 0;
    double longest = 0, total = 0;
    double shortestLead = 1e9;  // from a level-1 blow's warning to the blow
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            HeadlessOptions options;
            options.autoplay = true;
            options.skill = HeadlessOptions::Skill::Human;
            options.seed = static_cast<std::uint64_t>(seed);
            VelkaroProbe probe;
            std::ostringstream trace, errors, output;
            int status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                             nullptr, &trace, errors, &output);
            PlayRecord r = PlayRecord::Read(trace.str());
            for (int l = 0; l < kLevels && l < static_cast<int>(r.Levels().size()); ++l) {
                const PlayRecord::Level& level = r.Levels()[static_cast<std::size_t>(l)];
                ++reached[l];
                deaths[l] += level.deaths;
                diedAt[l] += level.deaths > 0 ? 1 : 0;
                firstTry[l] += level.won && level.deaths == 0 ? 1 : 0;
            }
            for (const auto& b : r.Blows())
                if (b.level == 1) shortestLead = std::min(shortestLead, b.at - b.warnedAt);
            won += status == 0 ? 1 : 0;
            wonInTheHour += status == 0 && r.GameTime() <= 3600 ? 1 : 0;
            longest = std::max(longest, r.GameTime());
            total += r.GameTime();
        }
    }
    std::printf("\nhuman skill, %d games: won %d, within the hour %d, game time mean %.0f s, longest %.0f s\n", seeds,
                won, wonInTheHour, total / seeds, longest);
    std::printf("level | games | deaths | games with a death | won first try\n");
    for (int l = 0; l < kLevels; ++l)
        std::printf("%5d | %5d | %6d | %17d | %5.1f %%\n", l + 1, reached[l], deaths[l], diedAt[l],
                    100.0 * firstTry[l] / seeds);
    if (shortestLead < 1e9) std::printf("shortest warning before a level-1 blow: %.3f s\n", shortestLead);
    for (int l = 0; l < kLevels; ++l) {
        state.counters["L" + std::to_string(l + 1) + " first %"] = 100.0 * firstTry[l] / seeds;
        state.counters["L" + std::to_string(l + 1) + " deaths"] = deaths[l];
    }
    state.counters["won in 1 h"] = wonInTheHour;
    state.counters["longest s"] = longest;
}
BENCHMARK(BM_HumanSkillGames)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
