#pragma once

#include "engine/data/Range.h"

namespace velkaro {

// What the fighters' numbers may be, shared so that an enemy and a star read alike.
inline constexpr engine::Range kSpeedRange = engine::Range::Above(0, 100);     // metres a second
inline constexpr engine::Range kDistanceRange = engine::Range::From(0, 1000);  // metres
inline constexpr engine::Range kDamageRange = engine::Range::From(1, 100);     // health points
inline constexpr engine::Range kCountRange = engine::Range::From(0, 100);
inline constexpr engine::Range kDelayRange = engine::Range::From(0, 600);  // seconds
// A time between repeats: above 0, so that a repeat never comes every frame.
inline constexpr engine::Range kIntervalRange = engine::Range::Above(0, 600);

}  // namespace velkaro
