/*
 * Gathers mouse and key turns into a yaw and a pitch, which BeginFrame makes into the rotation and
 * turn rate that LastFrame returns. A turn made after BeginFrame therefore shows only in the next
 * frame.
 */
#include "engine/wearable/VirtualHeadWearable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/TurnRate.h"

namespace engine {

void VirtualHeadWearable::Turn(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // With yaw at 170, 100 pixels at 0.2 make 190, which wraps to -170. Yaw thus stays within 180
    // either way, while pitch stops at its limit.
    yaw_ = std::remainder(yaw_ + dx * degreesPerPixel_, 360.0f);
    pitch_ = std::clamp(pitch_ + (inverted_ ? -dy : dy) * degreesPerPixel_, -kMaxPitch, kMaxPitch);
}

void VirtualHeadWearable::Spin(float yawDegrees) {
    if (std::isfinite(yawDegrees)) yaw_ = std::remainder(yaw_ + yawDegrees, 360.0f);
}

VirtualHeadWearable* VirtualHeadWearable::InUse(WearableDevice& device) {
    if (auto* head = dynamic_cast<VirtualHeadWearable*>(&device)) return head;
    auto* switchable = dynamic_cast<SwitchableWearable*>(&device);
    if (!switchable || switchable->PanelShown() || !switchable->Chosen()) return nullptr;
    return dynamic_cast<VirtualHeadWearable*>(&switchable->Device(*switchable->Chosen()));
}

void VirtualHeadWearable::BeginFrame() {
    double dt = 0;
    if (World::HasCurrent()) {
        frame_.timestamp = static_cast<float>(World::Current().UnscaledTime());
        dt = World::Current().UnscaledDeltaTime();
        frame_.deltaTime = static_cast<float>(dt);
    }
    // The duck bends the head for as long as it is held; the mouse's pitch is there again after.
    Quaternion head = Quaternion::Euler(ducking_ ? std::max(pitch_, kDuckPitch) : pitch_, yaw_, 0);
    // Lasts one frame, so HoldDuck must be called again before each BeginFrame while the key is
    // down.
    ducking_ = false;
    // Reads the previous rotation, so it must come before the assignments below.
    frame_.angularVelocity = TurnRate(frame_.rotationSixDof.value, head, dt);
    frame_.rotationSixDof.value = head;
    frame_.rotationNineDof.value = head;
}

std::optional<WearableDeviceInfo> VirtualHeadWearable::ConnectedDevice() const {
    return WearableDeviceInfo{"Virtual Head", "mouse"};
}

}  // namespace engine
