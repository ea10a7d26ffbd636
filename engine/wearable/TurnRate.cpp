/*
 * Turns two orientations and a time step into an angular velocity, through the axis and angle of
 * the rotation between them.
 */
#include "engine/wearable/TurnRate.h"

#include <cmath>

namespace engine {

Vector3 TurnRate(Quaternion from, Quaternion to, double seconds) {
    if (seconds <= 0) return {};
    Quaternion d = (Quaternion::Inverse(from) * to).Normalized();
    // A quaternion and its negative are the same rotation; the one with non-negative w turns half
    // a circle at most.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    Vector3 axis{d.x, d.y, d.z};
    float s = axis.Magnitude();
    if (s < 1e-7f) return {};
    float angle = 2.0f * std::atan2(s, d.w);
    return axis * (angle / s / static_cast<float>(seconds));
}

}  // namespace engine
