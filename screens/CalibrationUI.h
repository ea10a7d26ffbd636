#pragma once

#include <string>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// Calibrates the heading, then waits for the sword draw, the first swing after calibration, which
// starts play. Every opening listens for the calibration afresh.
class CalibrationUI : public Menu<CalibrationUI> {
public:
    engine::Handle<engine::Button> calibrateButton;
    engine::Handle<engine::GameObject> calibrateDescObj;
    engine::Handle<engine::Text> calibrationText;
    std::string calibrationInfo = "Calibrating...";
    std::string drawSwordInfo = "Swing your phone like a sword to start!";
    // The same prompt for the other schemes' hands, naming the keys bound when it is shown; an
    // empty one keeps the phone's.
    std::string mouseDrawSwordInfo;
    std::string keyboardDrawSwordInfo;
    std::string trackerDrawSwordInfo;
    std::string controllerDrawSwordInfo;

    void OnCalibrate_Pressed();
    void OnCalibrationCompleted();
    void OnSwordDrawn();

    void OnBackPressed() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<CalibrationUI>& f);
};

}  // namespace velkaro
