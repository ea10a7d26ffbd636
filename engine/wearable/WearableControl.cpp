#include "engine/wearable/WearableControl.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/wearable/WearableDevice.h"
#include "engine/wearable/WearableRequirement.h"

namespace engine {
namespace {
// A weak handle: it reads as none once the control object goes, with its world or on its own.
Handle<WearableControl>& Live() {
    static Handle<WearableControl> live;
    return live;
}
}  // namespace

WearableControl& WearableControl::Instance() {
    if (auto* c = Live().Get()) return *c;
    GameObject* o = World::Current().CreateObject(kDefaultName);
    return *o->AddComponent<WearableControl>();
}

bool WearableControl::Exists() { return Live().Get() != nullptr; }

void WearableControl::Awake() {
    if (Live() && Live().Get() != this) {
        GetWorld().Destroy(this);
        return;
    }
    Live() = this;
    GetWorld().MarkSurvivesSceneLoad(&Object());
    if (!Object().GetComponent<WearableRequirement>()) Object().AddComponent<WearableRequirement>();
}

void WearableControl::OnDestroy() {
    if (Live().Get() == this) Live().Reset();
}

std::optional<WearableDeviceInfo> WearableControl::ConnectedDevice() const { return WearableDevice::Current().ConnectedDevice(); }

bool WearableControl::IsConnected() const { return WearableDevice::Current().IsConnected(); }

SensorFrame WearableControl::LastSensorFrame() const { return WearableDevice::Current().LastFrame(); }

// The events belong to the world's device, so that handlers go with the world.
EventSink<WearableDeviceInfo>& WearableControl::DeviceConnected() { return WearableDevice::Current().DeviceConnected(); }

EventSink<int>& WearableControl::SensorServiceSuspended() { return WearableDevice::Current().SensorServiceSuspended(); }

EventSink<>& WearableControl::RecentreRequested() { return WearableDevice::Current().RecentreRequested(); }

}  // namespace engine
