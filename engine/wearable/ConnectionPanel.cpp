/*
 * Passes panel requests to the current wearable device, which holds the panel's state, so the
 * static calls need no component in the scene.
 */
#include "engine/wearable/ConnectionPanel.h"

#include "engine/wearable/WearableDevice.h"
#include "engine/data/Fields.h"

namespace engine {

void ConnectionPanel::Describe(Fields<ConnectionPanel>& f) { f.Field("showOnStart", &ConnectionPanel::showOnStart); }

void ConnectionPanel::Show() { WearableDevice::Current().ShowPanel(); }

void ConnectionPanel::ShowToChange() { WearableDevice::Current().ShowPanelToChange(); }

bool ConnectionPanel::Shown() { return WearableDevice::Current().PanelShown(); }

// The sink belongs to the device that is current at the time of the call.
EventSink<ConnectionResult>& ConnectionPanel::Closed() { return WearableDevice::Current().PanelClosed(); }

void ConnectionPanel::Start() {
    if (!showOnStart) return;
    auto& device = WearableDevice::Current();
    if (!device.IsConnected()) {
        device.ShowPanel();
        return;
    }
    // Listeners to Closed still get their result when there is nothing to connect.
    device.ClosePanelAlreadyConnected();
}

}  // namespace engine
