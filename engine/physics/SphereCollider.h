/*
 * A sphere whose centre offset turns with its object; position and rotation place it, and the
 * radius is used unscaled.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

template <class T>
class Fields;

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    std::optional<float> Intersect(Vector3 origin, Vector3 direction, float maxDistance) const override;

    static void Describe(Fields<SphereCollider>& f);
};

}  // namespace engine
