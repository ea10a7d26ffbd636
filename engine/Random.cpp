#include "engine/Random.h"


namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The engine's output is fixed by the language for a given seed; the reduction to a range is
    // done here, by rejection, because the library's distributions differ between versions.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t threshold = (0 - span) % span;  // 2^64 mod span: draws below it would bias
    std::uint64_t draw;
    do draw = engine_();
    while (draw < threshold);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

}  // namespace engine
