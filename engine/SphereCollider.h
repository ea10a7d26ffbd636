/*
 * A collider given by a center and radius, whose ray test can yield no distance.
 */
#pragma once

#include "engine/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    std::optional<float> Intersect(Vector3 origin, Vector3 direction, float maxDistance) const override;
};

}  // namespace engine
