#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A shape that rays can hit, on its object's layer. A disabled collider is not hit.
class Collider : public Component {
public:
    // Distance along the ray (origin, unit direction) to the first point of this shape, if the ray
    // reaches it within maxDistance. A ray starting inside the shape hits it at distance 0.
    virtual std::optional<float> Intersect(Vector3 origin, Vector3 direction, float maxDistance) const = 0;
};

}  // namespace engine
