#pragma once

#include "engine/Math.h"

namespace engine {

// The turn from `from` to `to` over `seconds`, the short way round, in the head's own axes, in
// radians per second. Zero when no time has passed.
Vector3 TurnRate(Quaternion from, Quaternion to, double seconds);

}  // namespace engine
