/*
 * Finds how far along a ray a turned box is first met, by narrowing the ray to the stretch that
 * lies between all three pairs of faces. The distance is in lengths of `direction`; a miss or a
 * box beyond maxDistance gives none.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::optional<float> BoxCollider::Intersect(Vector3 origin, Vector3 direction, float maxDistance) const {
    // Into the box's own axes, where it is an axis-aligned box about the origin.
    const auto& t = Object().GetTransform();
    Quaternion toLocal = Quaternion::Inverse(t.Rotation());
    Vector3 o = toLocal * (origin - t.Position()) - center;
    Vector3 d = toLocal * direction;
    const float half[3] = {std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f, std::abs(size.z) * 0.5f};
    const float os[3] = {o.x, o.y, o.z};
    const float ds[3] = {d.x, d.y, d.z};

    float enter = 0;  // a ray starting inside hits at once
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to these faces, the ray is between them all along or never, and dividing by
        // almost zero is avoided.
        if (std::abs(ds[axis]) < 1e-12f) {
            if (os[axis] < -half[axis] || os[axis] > half[axis]) return std::nullopt;
            continue;
        }
        float a = (-half[axis] - os[axis]) / ds[axis];
        float b = (half[axis] - os[axis]) / ds[axis];
        // With half 1, start 3 and direction -1, a is 4 and b is 2; swapped, a is the nearer face.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Inherit<Collider>();
    f.Field("center", &BoxCollider::center, kPositionRange);
    f.Field("size", &BoxCollider::size, Range::Above(0, 1000));
}

}  // namespace engine
