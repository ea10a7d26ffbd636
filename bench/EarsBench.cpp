// The by-ear player's ears at work: one second of a binaural mix per iteration, heard a game
// frame at a time, with a sound off to one side or the other every half second over a quiet bed.
// Time per iteration is the ears' cost per second of audio; allocs/frame counts per second heard,
// max the most in one game frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/HeapCount.h"
#include "players/Ears.h"

namespace {

constexpr int kEarsBenchRate = 48000;
constexpr std::size_t kEarsBenchFrame = kEarsBenchRate / 60;

// A head whose sounds differ between the ears by side alone, as a stand-in for a learnt one.
std::vector<velkaro::Ears::Direction> SimpleHead() {
    std::vector<velkaro::Ears::Direction> head;
    for (int a = -170; a <= 180; a += 10) {
        velkaro::Ears::Direction d;
        d.azimuth = a;
        const double side = std::sin(a * 3.14159265358979 / 180);
        for (std::size_t b = 0; b < velkaro::Ears::kBands; ++b) d.level[b] = side * (3.0 + 3.0 * static_cast<double>(b));
        d.delay = -0.0007 * side;
        head.push_back(d);
    }
    return head;
}

// Ten seconds of mix: noise under -40 dB, and a 0.2 s burst every half second, left then right.
std::vector<float> Mix() {
    std::vector<float> mix(2 * 10 * kEarsBenchRate);
    std::uint32_t state = 11;
    auto noise = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (std::size_t f = 0; f < mix.size() / 2; ++f) {
        const std::size_t inBurst = f % (kEarsBenchRate / 2);
        const bool left = (f / (kEarsBenchRate / 2)) % 2 == 0;
        float l = 0.01f * noise(), r = 0.01f * noise();
        if (inBurst < kEarsBenchRate / 5) {
            const float s = 0.3f * noise();
            l += left ? s : 0.4f * s;
            r += left ? 0.4f * s : s;
        }
        mix[2 * f] = l;
        mix[2 * f + 1] = r;
    }
    return mix;
}

void BM_EarsHearOneSecond(benchmark::State& state) {
    const std::vector<float> mix = Mix();
    velkaro::Ears ears(kEarsBenchRate, SimpleHead());
    std::vector<velkaro::Ears::Heard> heard;
    heard.reserve(64);
    std::size_t at = 0;
    std::size_t placed = 0;
    // A few seconds first, so that what it keeps has grown to its size.
    for (int f = 0; f < 300; ++f) {
        ears.Hear(mix.data() + 2 * at, kEarsBenchFrame, 0);
        ears.Take(heard);
        at = (at + kEarsBenchFrame) % (mix.size() / 2);
    }
    {
        bench::HeapCount count(state);
        for (auto _ : state) {
            for (int f = 0; f < 60; ++f) {
                ears.Hear(mix.data() + 2 * at, kEarsBenchFrame, 0);
                ears.Take(heard);
                placed += heard.size();
                at = (at + kEarsBenchFrame) % (mix.size() / 2);
                count.Frame();
            }
        }
    }
    state.counters["placed/s"] = benchmark::Counter(static_cast<double>(placed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EarsHearOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
