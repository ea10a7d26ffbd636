#include "core/MainMode.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SingleInstance.h"
#include "engine/World.h"

namespace velkaro {

void MainMode::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    engine::Log::Info("Entered Awake() in MainMode");
}

// The wearable link, calibration and the level flow come with the gameplay; until then the mode
// only holds the level the front end chose.
void MainMode::Initialize() {}

void MainMode::Remove() {}

void MainMode::StartSensors() {}
void MainMode::StartCalibration() {}
void MainMode::StartGameplay() {}
void MainMode::LoadLevel() {}
void MainMode::LoadBattleUI() {}
void MainMode::AdvanceToNextLevel() {}
void MainMode::ReplayLevel() {}
void MainMode::LoadSpecificLevel(int levelToLoad) { currentLevel = levelToLoad; }
void MainMode::OnDeviceConnected(engine::WearableDeviceInfo /*device*/) {}

void MainMode::Describe(engine::Fields<MainMode>& f) {
    f.Inherit<GameMode>();
    f.Field("_minCalibrationTime", &MainMode::_minCalibrationTime);
    f.Field("_maxCalibrationTime", &MainMode::_maxCalibrationTime);
    f.Field("_calibrationMotionThreshold", &MainMode::_calibrationMotionThreshold);
    f.Field("multipointError", &MainMode::multipointError);
}

}  // namespace velkaro
