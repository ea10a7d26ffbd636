/*
 * Finds a ray's nearest hit by testing the current world's colliders one after another and keeping
 * the best so far; no state outlives a call.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           std::uint32_t layerMask) {
    // Put as a negation so that a NaN distance is refused as well; infinity passes.
    if (!World::HasCurrent() || !(maxDistance >= 0)) return std::nullopt;
    float length = direction.Magnitude();
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    Vector3 dir = direction / length;

    std::optional<RaycastHit> best;
    std::uint64_t bestSerial = 0;
    World::Current().ForEachObjectOfType<Collider>([&](Collider* c) {
        if (!c->Enabled()) return;
        int layer = c->Object().Layer();
        if (layer < 0 || layer >= 32 || !(layerMask & (1u << layer))) return;
        auto d = c->Intersect(origin, dir, maxDistance);
        if (!d || *d > maxDistance) return;
        // At equal distance the lower serial wins, so the answer does not hang on the order of the
        // visit.
        if (best && (*d > best->distance || (*d == best->distance && c->Serial() > bestSerial))) return;
        best = RaycastHit{c, &c->Object(), *d, origin + dir * *d};
        bestSerial = c->Serial();
    });
    return best;
}

}  // namespace engine
