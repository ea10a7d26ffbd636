#include "engine/wearable/ConnectionPanel.h"

#include "engine/Trace.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

void ConnectionPanel::Describe(Fields<ConnectionPanel>& f) { f.Field("showOnStart", &ConnectionPanel::showOnStart); }

void ConnectionPanel::Show() { WearableDevice::Current().ShowPanel(); }

bool ConnectionPanel::Shown() { return WearableDevice::Current().PanelShown(); }

Event<ConnectionResult>& ConnectionPanel::Closed() { return WearableDevice::Current().PanelClosed(); }

void ConnectionPanel::Start() {
    if (!showOnStart) return;
    auto& device = WearableDevice::Current();
    if (!device.ConnectedDevice()) {
        device.ShowPanel();
        return;
    }
    // Already connected: the step is done without the player seeing a panel.
    Trace::Emit("panel", {{"op", "success"}});
    device.PanelClosed().Raise(ConnectionResult::Success);
}

}  // namespace engine
