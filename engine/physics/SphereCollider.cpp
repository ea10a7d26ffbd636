/*
 * Solves the ray against the sphere as a quadratic in the distance, which has no leading factor
 * because the direction has length 1.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::optional<float> SphereCollider::Intersect(Vector3 origin, Vector3 direction, float maxDistance) const {
    const auto& t = Object().GetTransform();
    Vector3 c = t.Position() + t.Rotation() * center;
    Vector3 m = origin - c;
    // A negative radius acts as its absolute value.
    float r = std::abs(radius);
    float q = Vector3::Dot(m, m) - r * r;
    if (q <= 0) return 0.0f;  // starts inside
    float b = Vector3::Dot(m, direction);
    if (b > 0) return std::nullopt;  // outside and heading away
    // From 5 units away, aimed at the centre of a sphere of radius 1: q = 24, b = -5, disc = 1,
    // and the near point lies at 5 - 1 = 4.
    float disc = b * b - q;
    if (disc < 0) return std::nullopt;
    float dist = -b - std::sqrt(disc);
    if (dist > maxDistance) return std::nullopt;
    return std::max(0.0f, dist);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Inherit<Collider>();
    f.Field("center", &SphereCollider::center, kPositionRange);
    f.Field("radius", &SphereCollider::radius, Range::Above(0, 1000));
}

}  // namespace engine
