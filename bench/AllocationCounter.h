#pragma once

#include <cstdint>

// Counts every heap allocation made through the global operator new in this program (the bench
// replaces it), so a benchmark can report allocations per iteration.
class AllocationCounter {
public:
    static std::uint64_t Count();
};
