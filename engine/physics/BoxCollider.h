#pragma once

#include "engine/physics/Collider.h"

namespace engine {

template <class T>
class Fields;

// A box centred on `center` (in the object's axes) with edges `size`, turned with the object.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    std::optional<float> Intersect(Vector3 origin, Vector3 direction, float maxDistance) const override;

    static void Describe(Fields<BoxCollider>& f);
};

}  // namespace engine
