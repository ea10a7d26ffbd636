/*
 * The local values are authoritative and the scene values a cache. Setters write the local ones
 * and mark the subtree stale; the next read recomputes through the parents.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::Refresh() const {
    const GameObject* parent = owner_.Parent();
    if (!parent) {
        position_ = localPosition_;
        rotation_ = localRotation_;
    } else {
        const Transform& p = parent->GetTransform();
        position_ = p.Position() + p.Rotation() * localPosition_;
        rotation_ = (p.Rotation() * localRotation_).Normalized();
    }
    stale_ = false;
}

void Transform::MarkStale() {
    stale_ = true;
    // Moved stops at a child already stale, whose subtree is then stale too, because Refresh
    // brings parents up to date first.
    for (GameObject* child : owner_.Children()) child->GetTransform().Moved();
}

void Transform::SetPosition(Vector3 position) {
    const GameObject* parent = owner_.Parent();
    if (!parent) {
        localPosition_ = position;
        Moved();
        return;
    }
    const Transform& p = parent->GetTransform();
    // The inverse of Refresh: under an unrotated parent at (1,0,0), a position of (3,0,0) is
    // stored as (2,0,0).
    localPosition_ = Quaternion::Inverse(p.Rotation()) * (position - p.Position());
    Moved();
}

void Transform::SetRotation(Quaternion rotation) {
    const GameObject* parent = owner_.Parent();
    rotation = rotation.Normalized();
    localRotation_ = parent ? (Quaternion::Inverse(parent->GetTransform().Rotation()) * rotation).Normalized() : rotation;
    Moved();
}

void Transform::LookAt(Vector3 target) {
    Vector3 direction = target - Position();
    // Within a millionth of a unit no direction is usable, so the rotation stays.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction));
}

}  // namespace engine
