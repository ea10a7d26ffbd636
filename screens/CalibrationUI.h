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
// starts play. Every opening listens for the calibration afresh. Once a calibration has completed
// in the run, the screen offers to keep its front: Enter plays, C calibrates again.
class CalibrationUI : public Menu<CalibrationUI> {
public:
    engine::Handle<engine::Button> calibrateButton;
    // Shown only while the shortcut is offered: the button that keeps the last front, its hint.
    engine::Handle<engine::Button> playButton;
    engine::Handle<engine::GameObject> shortcutObj;
    // Said, not shown (the description tells the touch screen's way what to press), while the
    // shortcut is not offered; kept, it says the calibration is done.
    engine::Handle<engine::Text> calibratePrompt;
    std::string keptInfo = "Calibration complete.";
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
    void OnPlay_Pressed();
    // A calibration completed in this run, and none begun on this screen yet.
    bool ShortcutOffered() const;
    // Set by the rules screen's shortcut, as it opens this one: what its first frame does.
    enum class OnStart { Wait, Calibrate, Play };
    OnStart onStart = OnStart::Wait;
    void OnCalibrationCompleted();
    void OnSwordDrawn();

    void OnBackPressed() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<CalibrationUI>& f);

private:
    void ShowShortcut(bool shown);

    bool begun_ = false;
};

}  // namespace velkaro
