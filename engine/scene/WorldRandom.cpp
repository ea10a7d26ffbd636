#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {

// The world's generator, seeded with the run, so that a draw in play repeats with the seed.
int Random::RangeInt(int minInclusive, int maxExclusive) {
    return World::Current().GetServices().random.Range(minInclusive, maxExclusive);
}

}  // namespace engine
