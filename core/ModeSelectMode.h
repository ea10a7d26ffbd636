#pragma once

#include "core/GameMode.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Routine.h"
#include "engine/wearable/SensorFrame.h"

namespace velkaro {

// The front end: on the first entry of a run it waits behind a blank screen until the wearable's
// connection panel closes with success, then opens the mode-select screen. Its routines run on the
// mode's own object and end with it.
class ModeSelectMode : public GameMode {
public:
    void Initialize() override;

    engine::Routine DelayedBlankOpen();
    engine::Routine DelayedOpen(float delay, bool closeBlankWindowFirst);
    engine::Routine ReOpenConnectionPanel();

    void OnConnectorClose(engine::ConnectionResult result);

    static void Describe(engine::Fields<ModeSelectMode>& f);
};

}  // namespace velkaro
