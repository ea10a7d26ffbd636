#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/data/FieldsFwd.h"
#include "engine/wearable/SensorFrame.h"

namespace engine {

// The wearable layer's connection panel: it lets the player pick and connect a device, and closes
// with success (a device is connected) or cancelled.
//
// Placed in a scene, the component runs the connection step on its first frame: it shows the
// panel when no device is connected, and when one already is, it reports success without showing.
class ConnectionPanel : public Component {
public:
    static void Show();
    // The panel for changing devices: shown even while one is connected, where there is a choice.
    static void ShowToChange();
    static bool Shown();
    static EventSink<ConnectionResult>& Closed();

    bool showOnStart = true;

    static void Describe(Fields<ConnectionPanel>& f);
    void Start() override;
};

}  // namespace engine
