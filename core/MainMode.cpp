#include "core/MainMode.h"

#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SingleInstance.h"
#include "engine/World.h"
#include "menus/MenuBase.h"
#include "menus/MenuDirectory.h"

namespace velkaro {

void MainMode::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    engine::Log::Info("Entered Awake() in MainMode");
    radar = GetWorld().FindIncludingInactive(kRadarName);
}

// The wearable link, calibration and the flow between levels come with the gameplay; until then
// the mode holds the level the front end chose and can load it.
void MainMode::Initialize() {}

void MainMode::Remove() {}

void MainMode::StartSensors() {}
void MainMode::StartCalibration() {}
void MainMode::StartGameplay() {}
// Showing the radar comes with its toggle; the radar keeps the state the scene gave it.
void MainMode::LoadLevel() {
    LoadBattleUI();
    if (Player* player = Player::Instance.Get()) player->health = GameManager::DEFAULT_HEALTH;
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    if (spawner) {
        spawner->scoreTracker().ResetScore();
        spawner->gameStarted = true;
        spawner->ActivateEnemySpawner();
    }
    if (GameManager* game = GameManager::Instance.Get()) game->PlayAmbientTrack(currentLevel);
}

void MainMode::LoadBattleUI() {
    for (MenuBase* menu : GetWorld().FindObjectsOfType<MenuBase>(/*includeInactive=*/true))
        if (menu->ClassName() == kBattleUI) return;
    MenuDirectory::Open(kBattleUI);
}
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
