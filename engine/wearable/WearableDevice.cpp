/*
 * Finds the current world's wearable device and reports how its connection panel closed.
 */
#include "engine/wearable/WearableDevice.h"

#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace engine {

// Needs a current world whose services hold a wearable; neither is checked here.
WearableDevice& WearableDevice::Current() { return *World::Current().GetServices().wearable; }

void WearableDevice::ClosePanelAlreadyConnected() { RaisePanelClosed(ConnectionResult::Success); }

void WearableDevice::RaisePanelClosed(ConnectionResult result) {
    Trace::Emit("panel", {{"op", result == ConnectionResult::Success ? "success" : "cancelled"}});
    panelClosed_.Raise(result);
}

}  // namespace engine
