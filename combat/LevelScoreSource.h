#pragma once

#include <cstdint>

namespace velkaro {

// The score of the level under way, for labels that show it outside the battle HUD. The enemy
// spawner implements it beside engine::Component; labels look for one in the scene, so where no
// spawner exists (the front end) none is found and they fall back to 0.
class LevelScoreSource {
public:
    virtual ~LevelScoreSource() = default;
    virtual std::int32_t LevelScore() const = 0;
};

}  // namespace velkaro
