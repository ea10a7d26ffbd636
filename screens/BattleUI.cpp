/*
 * Fills the battle HUD from the player, the spawner and the game manager, and handles the way out
 * of a round. The Update methods pull current values when called, at the start and after each
 * LevelReplayed event, and keep the last known number when its source is absent. Leaving takes two
 * steps: LeaveRound asks for the mode-select scene, and OnSceneLoaded closes the screens and
 * switches the mode once it is there.
 */
#include "screens/BattleUI.h"

#include "combat/CurrentLevel.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "menus/MenuManager.h"
#include "screens/PauseUI.h"
#include "screens/PlayerScoreLabel.h"
#include "engine/data/Fields.h"

namespace velkaro {

void BattleUI::Describe(engine::Fields<BattleUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("modeDisplay", &BattleUI::modeDisplay);
    f.Field("levelDisplay", &BattleUI::levelDisplay);
    f.Field("scoreDisplay", &BattleUI::scoreDisplay);
    f.Field("roundCounter", &BattleUI::roundCounter);
    f.Field("roundLabel", &BattleUI::roundLabel);
    f.Field("restartButton", &BattleUI::restartButton);
    f.Field("exitButton", &BattleUI::exitButton);
    f.Field("heartIcon", &BattleUI::heartIcon);
    f.Method("OnExit_Pressed", &BattleUI::OnExit_Pressed);
    f.Method("ToggleRestartButton", &BattleUI::ToggleRestartButton);
}

void BattleUI::Awake() {
    Menu<BattleUI>::Awake();
    // Paired with the Remove in OnDestroy, so that the event does not call a HUD that is gone.
    MainMode::LevelReplayed().Add(this, &BattleUI::UpdateUI);
}

void BattleUI::OnDestroy() {
    MainMode::LevelReplayed().Remove(this, &BattleUI::UpdateUI);
    Menu<BattleUI>::OnDestroy();
}

void BattleUI::Start() {
    // Without a player, health keeps the value it had, 4 by default.
    if (Player* player = Player::Instance.Get()) health = player->health;
    score = 0;
    UpdateHealthCounter();
    UpdateScore();
}

void BattleUI::UpdateUI() {
    UpdateModeDisplay();
    UpdateHealthCounter();
    UpdateScore();
}

// A lesson wins over ronin mode when both hold. At level 3 the two lines read "Adventure" and
// "Lesson 3" in a lesson, "Ronin Mode" and nothing in ronin mode, and "Adventure" and "LEVEL3"
// otherwise.
void BattleUI::UpdateModeDisplay() {
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    GameManager* game = GameManager::Instance.Get();
    const bool manual = spawner && spawner->currentSpawnMode == EnemySpawner::SpawnMode::Manual;
    const bool ronin = game && game->isRoninMode;
    const std::string level = std::to_string(CurrentLevel());
    std::string mode = "Adventure", line;
    if (manual)
        line = "Lesson " + level;
    else if (ronin)
        mode = "Ronin Mode";
    else
        line = "LEVEL" + level;
    if (modeDisplay) modeDisplay->text = mode;
    if (levelDisplay) levelDisplay->text = line;
    if (roundCounter) roundCounter->Object().SetActive(!manual);
    if (roundLabel) roundLabel->SetActive(!manual);
}

void BattleUI::UpdateHealthCounter() {
    if (Player* player = Player::Instance.Get()) health = player->health;
    // With health 2 and four icons, icons 0 and 1 show and 2 and 3 hide. The index is cast to a
    // signed type because an unsigned comparison would turn a negative health into a huge number
    // and show every heart.
    for (std::size_t i = 0; i < heartIcon.size(); ++i)
        if (heartIcon[i]) heartIcon[i]->SetActive(static_cast<std::int32_t>(i) < health);
}

void BattleUI::UpdateScore() {
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) score = spawner->scoreTracker().TotalScoreForLevel();
    if (PlayerScoreLabel* label = scoreDisplay.Get()) label->UpdateScore(score);
}

void BattleUI::UpdateRoundTimer(const std::string& seconds) {
    if (roundCounter) roundCounter->text = seconds;
}

void BattleUI::ToggleRestartButton() {
    if (restartButton) restartButton->SetActive(!restartButton->ActiveSelf());
}

void BattleUI::OnExit_Pressed() { PauseUI::Open(); }

void BattleUI::OnBackPressed() {
    MainMode* mode = MainMode::Instance.Get();
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    // Both flags are needed: a finished calibration alone does not mean that the round has
    // started.
    if (mode && mode->calibrated && spawner && spawner->gameStarted) PauseUI::Open();
}

void BattleUI::LeaveRound() {
    // Once only: the button goes at once.
    if (exitButton) exitButton->Object().SetActive(false);
    if (GameManager* game = GameManager::Instance.Get()) game->StopAllAmbientTracks();
    engine::SceneManager::LoadScene(GameConstants::SCENE_MODESELECT);
    // Added after the load is asked for, so this counts on SceneLoaded being raised later than the
    // LoadScene call.
    engine::SceneManager::SceneLoaded().Add(this, &BattleUI::OnSceneLoaded);
}

void BattleUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    // Removed first, so that later scene loads do not run this again.
    engine::SceneManager::SceneLoaded().Remove(this, &BattleUI::OnSceneLoaded);
    Close();
    // Screens outlive scene loads: what play had open over the HUD (a lesson's tip) goes with it.
    if (MenuManager* menus = MenuManager::Instance.Get()) menus->CloseAll();
    // Comes after CloseAll, so that a screen opened by the new mode is not swept away with the old
    // ones.
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
}

}  // namespace velkaro
