#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

Vector3 Transform::Position() const {
    const GameObject* parent = owner_.Parent();
    if (!parent) return localPosition_;
    const Transform& p = parent->GetTransform();
    return p.Position() + p.Rotation() * localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    const GameObject* parent = owner_.Parent();
    if (!parent) {
        localPosition_ = position;
        return;
    }
    const Transform& p = parent->GetTransform();
    localPosition_ = Quaternion::Inverse(p.Rotation()) * (position - p.Position());
}

Quaternion Transform::Rotation() const {
    const GameObject* parent = owner_.Parent();
    if (!parent) return localRotation_;
    return (parent->GetTransform().Rotation() * localRotation_).Normalized();
}

void Transform::SetRotation(Quaternion rotation) {
    const GameObject* parent = owner_.Parent();
    rotation = rotation.Normalized();
    localRotation_ = parent ? (Quaternion::Inverse(parent->GetTransform().Rotation()) * rotation).Normalized() : rotation;
}

void Transform::LookAt(Vector3 target) {
    Vector3 direction = target - Position();
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction));
}

}  // namespace engine
