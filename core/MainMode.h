#pragma once

#include <cstdint>

#include "core/GameMode.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/wearable/RotationMatcher.h"
#include "engine/wearable/SensorFrame.h"
#include "engine/wearable/WearableControl.h"
#include "engine/wearable/WearableRequirement.h"

namespace velkaro {

class ToggleRadar;

// The gameplay mode: links the wearable, calibrates the heading and runs the levels. For now it
// holds what the front end hands it (the starting level), loads a level into the spawner, and
// offers the hooks the entry screens call; calibration and the flow between levels are to come.
class MainMode : public GameMode {
public:
    enum class Mode : std::int32_t { Adventure = 0, Ftue = 1 };

    // The live main mode; reads as none once it is destroyed.
    static inline engine::Handle<MainMode> Instance;
    // The radar overlay's object in the gameplay scene.
    static constexpr const char* kRadarName = "Radar";
    static constexpr const char* kBattleUI = "BattleUI";

    engine::Handle<engine::GameObject> radar;
    engine::Handle<ToggleRadar> radarToggle;
    engine::Handle<engine::RotationMatcher> _widgetRotationMatcher;
    float _minCalibrationTime = 1.0f;
    float _maxCalibrationTime = 5.0f;
    float _calibrationMotionThreshold = 0.1f;
    engine::Handle<engine::GameObject> multipointError;

    // The level being played, 1 to 4; the mode-select screen sets it right after loading the mode.
    int currentLevel = 1;
    Mode currentMode = Mode::Adventure;

    // Raised once when calibration completes; its listeners are then dropped.
    engine::Event<MainMode> CalibrationCompleted;
    engine::Event<MainMode> SwordDrawComplete;

    bool _calibrating = false;
    float _calibrationStartTime = 0;
    engine::Quaternion _referenceRotation;
    engine::Handle<engine::WearableControl> _wearableControl;
    engine::Handle<engine::WearableRequirement> _wearableRequirement;
    bool calibrated = false;
    bool drawingSword = false;

    void Initialize() override;
    void Remove() override;

    void StartSensors();
    void StartCalibration();
    void StartGameplay();
    void LoadLevel();
    void LoadBattleUI();
    void AdvanceToNextLevel();
    void ReplayLevel();
    void LoadSpecificLevel(int levelToLoad);
    void OnDeviceConnected(engine::WearableDeviceInfo device);

    void Awake() override;

    static void Describe(engine::Fields<MainMode>& f);

private:
    bool duplicate_ = false;
};

}  // namespace velkaro
