#include "engine/sdl/PhoneAcceleration.h"

#include <cmath>

#include <SDL.h>

namespace engine {

Vector3 PhoneAcceleration(const float (&a)[3]) {
    // The phone's axes are the controller's; a phone reports the pull, a sensor the push against it.
    constexpr float kToG = -1.0f / SDL_STANDARD_GRAVITY;
    Vector3 g{a[0] * kToG, a[1] * kToG, a[2] * kToG};
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return {0, -1, 0};
    return g;
}

}  // namespace engine
