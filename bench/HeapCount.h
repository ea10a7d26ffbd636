#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

namespace bench {

// Heap allocations made through operator new since the program started.
std::uint64_t HeapAllocations();
// Bytes held through operator new now, and the most held at once since ResetHeapPeak.
std::int64_t HeapBytesInUse();
std::int64_t HeapPeak();
void ResetHeapPeak();

// Counts the allocations made while it lives and reports them per iteration of the benchmark (one
// frame, in the frame benchmarks). Keep it to the timed loop: the benchmark's own counters allocate.
class HeapCount {
public:
    explicit HeapCount(benchmark::State& state) : state_(state), start_(HeapAllocations()) {}
    ~HeapCount() {
        state_.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(HeapAllocations() - start_), benchmark::Counter::kAvgIterations);
    }
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

}  // namespace bench
