#pragma once

#include "core/RadarSwitch.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace velkaro {

// Shows or hides the radar overlay; while it is hidden kills score double, and the double-points
// notice says so.
class ToggleRadar : public RadarSwitch {
public:
    engine::Handle<engine::GameObject> radar;
    engine::Handle<engine::GameObject> doublePointDisplay;

    void ShowRadar(bool show) override;
    void ToggleRadarUI();

    static void Describe(engine::Fields<ToggleRadar>& f);
};

}  // namespace velkaro
