/*
 * Builds sensor frames from a head rotation set by hand. BeginFrame stores that rotation as the
 * frame's start and stamps the time; the setters then call Refresh, so a connected device shows
 * the newest values at once. ClosePanel ends what ShowPanel began.
 */
#include "engine/headless/ScriptedWearable.h"

#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/wearable/TurnRate.h"

namespace engine {

ScriptedWearable* ScriptedWearable::Current() {
    if (!World::HasCurrent()) return nullptr;
    return dynamic_cast<ScriptedWearable*>(World::Current().GetServices().wearable.get());
}

void ScriptedWearable::BeginFrame() {
    // Taken before this frame's SetHead calls, so the turn rate covers only what they change;
    // several calls in one frame count as a single turn.
    previousHead_ = head_;
    if (World::HasCurrent()) {
        frame_.timestamp = static_cast<float>(World::Current().UnscaledTime());
        frame_.deltaTime = static_cast<float>(World::Current().UnscaledDeltaTime());
    }
    Refresh();
}

// A disconnected device sends nothing: its last frame stays as it was.
void ScriptedWearable::Refresh() {
    if (!connected_) return;
    frame_.angularVelocity = gyro_ ? *gyro_ : TurnRate(previousHead_, head_, frame_.deltaTime);
    frame_.rotationSixDof.value = head_;
    frame_.rotationNineDof.value = head_;
}

void ScriptedWearable::SetAngularVelocity(Vector3 radiansPerSecond) {
    gyro_ = radiansPerSecond;
    Refresh();
}

void ScriptedWearable::ClearAngularVelocity() {
    gyro_.reset();
    Refresh();
}

void ScriptedWearable::Connect() {
    if (connected_) return;
    connected_ = true;
    Refresh();
    // Comes after connected_ is set, without which the optional would be empty, and after Refresh,
    // so that a handler reads current values.
    RaiseDeviceConnected(*ConnectedDevice());
}

void ScriptedWearable::Disconnect() { connected_ = false; }

void ScriptedWearable::SetHead(float yaw, float pitch, float roll) {
    head_ = Quaternion::Euler(pitch, yaw, roll);
    Refresh();
}

bool ScriptedWearable::ClosePanel(ConnectionResult result) {
    if (!panelShown_) return false;
    // Cleared before the events are raised, so a handler can show the panel again.
    panelShown_ = false;
    if (result == ConnectionResult::Success) Connect();
    RaisePanelClosed(result);
    return true;
}

void ScriptedWearable::Suspend(int reason) { RaiseSensorServiceSuspended(reason); }

std::optional<WearableDeviceInfo> ScriptedWearable::ConnectedDevice() const {
    if (!connected_) return std::nullopt;
    return WearableDeviceInfo{"Scripted Wearable", "scripted-0"};
}

void ScriptedWearable::ShowPanel() {
    if (panelShown_) return;
    panelShown_ = true;
    Trace::Emit("panel", {{"op", "show"}});
}

}  // namespace engine
