#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/Math.h"

namespace engine {

template <class T>
class Fields;

// A shape that rays can hit, on its object's layer. A disabled collider is not hit.
class Collider : public Component {
public:
    Collider();
    // Distance along the ray (origin, unit direction) to the first point of this shape, if the ray
    // reaches it within maxDistance. A ray starting inside the shape hits it at distance 0.
    virtual std::optional<float> Intersect(Vector3 origin, Vector3 direction, float maxDistance) const = 0;

    // Rises with every collider made; breaks ties between equal hits.
    std::uint64_t Serial() const { return serial_; }

    static void Describe(Fields<Collider>& f);

private:
    std::uint64_t serial_;
};

}  // namespace engine
