#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    float distance = 0;
    Vector3 point;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The nearest enabled collider on an active object, on a layer in `layerMask`, that the ray
    // meets within maxDistance. Ties go to the collider made first.
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                             std::uint32_t layerMask);
};

}  // namespace engine
