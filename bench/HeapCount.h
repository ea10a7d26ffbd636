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
// frame, in the frame benchmarks); with Frame called at the end of each, also the most any one made
// (`max`), since a mean hides the frame that allocates now and then. Keep it to the timed loop: the
// benchmark's own counters allocate.
class HeapCount {
public:
    explicit HeapCount(benchmark::State& state) : state_(state), start_(HeapAllocations()), last_(start_) {}
    ~HeapCount() {
        state_.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(HeapAllocations() - start_), benchmark::Counter::kAvgIterations);
        if (framed_) state_.counters["max"] = static_cast<double>(most_);
    }
    void Frame() {
        const std::uint64_t now = HeapAllocations();
        if (now - last_ > most_) most_ = now - last_;
        last_ = now;
        framed_ = true;
    }
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

private:
    benchmark::State& state_;
    std::uint64_t start_;
    std::uint64_t last_;
    std::uint64_t most_ = 0;
    bool framed_ = false;
};

}  // namespace bench
