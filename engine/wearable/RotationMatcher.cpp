/*
 * Copies the head rotation to its object at two points: Update uses the last sensor frame, and
 * FollowLatePose, called through the world's late input while the component is enabled, uses a
 * later pose if one was read. Both go through Follow, which applies the reference.
 */
#include "engine/wearable/RotationMatcher.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/wearable/WearableDevice.h"
#include "engine/data/Fields.h"

namespace engine {

void RotationMatcher::Describe(Fields<RotationMatcher>& f) { f.Field("useNineDof", &RotationMatcher::useNineDof); }

void RotationMatcher::SetRelativeReference(Quaternion reference) {
    // Inverted once here, so Follow only multiplies. A head at the reference gives no rotation;
    // with a reference yaw of 30, a head yaw of 50 gives 20.
    inverseReference_ = Quaternion::Inverse(reference.Normalized());
    hasReference_ = true;
}

void RotationMatcher::OnEnable() { GetWorld().LateInput().Add(this, &RotationMatcher::FollowLatePose); }

void RotationMatcher::OnDisable() { GetWorld().LateInput().Remove(this, &RotationMatcher::FollowLatePose); }

void RotationMatcher::Update() {
    auto& device = WearableDevice::Current();
    if (!device.IsConnected()) return;
    Follow(device.LastFrame());
}

void RotationMatcher::Follow(const SensorFrame& frame) {
    Quaternion head = useNineDof ? frame.rotationNineDof.value : frame.rotationSixDof.value;
    Object().GetTransform().SetRotation(hasReference_ ? inverseReference_ * head : head);
}

void RotationMatcher::FollowLatePose() {
    auto& device = WearableDevice::Current();
    // The read comes first, so that LastFrame then returns the newer pose.
    if (device.ReadLatePose() && device.IsConnected()) Follow(device.LastFrame());
}

}  // namespace engine
