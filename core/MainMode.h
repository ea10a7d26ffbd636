#pragma once

#include <cstdint>

#include "core/GameMode.h"
#include "engine/scene/Event.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/wearable/RotationMatcher.h"
#include "engine/wearable/SensorFrame.h"
#include "engine/wearable/WearableControl.h"
#include "engine/wearable/WearableRequirement.h"

namespace velkaro {

class PlayField;
class RadarSwitch;

// The gameplay mode: links the wearable, calibrates the heading against a still head, starts play
// after the sword draw (with the level's lesson or without), and loads, advances and replays levels.
class MainMode : public GameMode {
public:
    enum class Mode : std::int32_t { Adventure = 0, Ftue = 1 };

    // The live main mode; reads as none once it is destroyed.
    static inline engine::Handle<MainMode> Instance;
    // The radar overlay's object in the gameplay scene.
    static constexpr const char* kRadarName = "Radar";
    static constexpr int kSensorUpdateIntervalMs = 40;

    engine::Handle<engine::GameObject> radar;
    engine::Handle<RadarSwitch> radarToggle;
    engine::Handle<engine::RotationMatcher> _widgetRotationMatcher;
    // Seconds; set on the template.
    float _minCalibrationTime = 0.0f;
    float _maxCalibrationTime = 0.0f;
    // Radians per second: below it the head counts as still.
    float _calibrationMotionThreshold = 0.0f;
    engine::Handle<engine::GameObject> multipointError;

    // The level being played, 1 to 4; the mode-select screen sets it right after loading the mode.
    int currentLevel = 1;
    Mode currentMode = Mode::Adventure;

    // Raised once when calibration completes; its listeners are then dropped.
    engine::Event<MainMode> CalibrationCompleted;
    // Never raised: the calibration screen sees the sword drawn.
    engine::Event<MainMode> SwordDrawComplete;
    // A replay has reset health and score; the battle HUD shows them afresh. Class-wide, as the HUD
    // may outlive the main mode it was opened for.
    static engine::EventSink<>& LevelReplayed();

    bool _calibrating = false;
    float _calibrationStartTime = 0;  // unscaled seconds
    engine::Quaternion _referenceRotation;
    engine::Handle<engine::WearableControl> _wearableControl;
    engine::Handle<engine::WearableRequirement> _wearableRequirement;
    bool calibrated = false;
    bool drawingSword = false;

    void Initialize() override;
    void Remove() override;

    void StartSensors();
    void StartCalibration();
    // The front the run's last calibration set is kept, as if calibrated again.
    void UseLastCalibration();
    void StartGameplay();
    void LoadLevel();
    void LoadBattleUI();
    // A round below the last level is won: the next level is saved as reached before the level-end
    // screen asks what comes next, so leaving from it loses nothing.
    void OnLevelWon();
    void AdvanceToNextLevel();
    void ReplayLevel();
    void OnDeviceConnected(engine::WearableDeviceInfo device);
    void OnRecentreRequested();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<MainMode>& f);

private:
    void CalibrationTest();
    void CompleteCalibration(const engine::Quaternion& reference);
    void SaveLevelReached(int level);
    void ShowRadar();
    PlayField* Field() const;

    bool duplicate_ = false;
    // The sword has been drawn once: the rules screen belongs to the way in, not over a round.
    bool playBegun_ = false;
    bool slowed_ = false;  // the game speed set the world's time scale
};

}  // namespace velkaro
