#include "engine/wearable/RotationMatcher.h"

#include "engine/scene/GameObject.h"
#include "engine/wearable/WearableDevice.h"
#include "engine/data/Fields.h"

namespace engine {

void RotationMatcher::Describe(Fields<RotationMatcher>& f) { f.Field("useNineDof", &RotationMatcher::useNineDof); }

void RotationMatcher::SetRelativeReference(Quaternion reference) {
    inverseReference_ = Quaternion::Inverse(reference.Normalized());
    hasReference_ = true;
}

void RotationMatcher::Update() {
    auto& device = WearableDevice::Current();
    if (!device.ConnectedDevice()) return;
    SensorFrame frame = device.LastFrame();
    Quaternion head = useNineDof ? frame.rotationNineDof.value : frame.rotationSixDof.value;
    Object().GetTransform().SetRotation(hasReference_ ? inverseReference_ * head : head);
}

}  // namespace engine
