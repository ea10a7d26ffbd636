#pragma once

#include "engine/Math.h"

namespace engine {

// A controller's accelerometer reading (SDL's, in m/s², at rest one standard gravity up its y axis)
// as the phone reports its motion: in g, gravity pulling down, so that at rest it reads (0, -1, 0).
Vector3 PhoneAcceleration(const float (&metresPerSecondSquared)[3]);

}  // namespace engine
