#pragma once

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position and rotation of an object, local to its parent and in the scene.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Moved();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Moved();
    }

    Vector3 Position() const {
        if (stale_) Refresh();
        return position_;
    }
    void SetPosition(Vector3 p);
    Quaternion Rotation() const {
        if (stale_) Refresh();
        return rotation_;
    }
    void SetRotation(Quaternion q);

    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // Turns the forward axis towards a point in the scene.
    void LookAt(Vector3 target);
    // Moves along a direction given in the scene's axes.
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

private:
    friend class GameObject;  // which tells it of a new parent

    // Its placement in the scene changed, or its parent did: read again, with everything below it.
    void Moved() {
        if (!stale_) MarkStale();
    }
    void Refresh() const;
    void MarkStale();

    GameObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    // The placement in the scene, kept until this or a parent moves. A stale transform's children
    // are all stale: reading one refreshes its parents first.
    mutable Vector3 position_;
    mutable Quaternion rotation_;
    mutable bool stale_ = true;
};

}  // namespace engine
