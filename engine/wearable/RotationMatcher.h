#pragma once

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/Math.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// Turns its object with the wearer's head. Every frame while a device is connected it sets the
// object's rotation from the head rotation H of the last sensor frame: H itself until a reference
// R is given, R⁻¹ × H after. With no device it leaves the rotation alone.
class RotationMatcher : public Component {
public:
    bool useNineDof = false;  // which fused rotation to follow

    static void Describe(Fields<RotationMatcher>& f);

    void SetRelativeReference(Quaternion reference);
    void ClearRelativeReference() { hasReference_ = false; }
    bool HasReference() const { return hasReference_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Follow(const SensorFrame& frame);
    // A pose newer than the frame's, just before the sound is placed.
    void FollowLatePose();

    bool hasReference_ = false;
    Quaternion inverseReference_;
};

}  // namespace engine
