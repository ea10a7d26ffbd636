#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seeded generator every random draw of the game goes through.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

    // On the current world.
    static int RangeInt(int minInclusive, int maxExclusive);

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
