/*
 * Offers the game's modes and carries the chosen level across a scene load. Each choice of game
 * sets the game manager's Ronin flag and startingLevel, hides a mode button and calls
 * LoadGameplay, which shows the loading notice and passes OnSceneLoaded on as the callback; that
 * callback then hands the level to the main mode. Closing takes the same Begin and Finish pair to
 * the splash scene, while settings, enemies and back open other screens.
 */
#include "screens/ModeSelectUI.h"

#include "core/GameConstants.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "screens/ButtonStateHandler.h"
#include "screens/EnemiesUI.h"
#include "screens/SceneModeSwitch.h"
#include "screens/SettingsUI.h"
#include "screens/StartUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void ModeSelectUI::Describe(engine::Fields<ModeSelectUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("adventureButton", &ModeSelectUI::adventureButton);
    f.Field("roninButton", &ModeSelectUI::roninButton);
    f.Field("loadingText", &ModeSelectUI::loadingText);
    f.Field("startingLevel", &ModeSelectUI::startingLevel, engine::Range::From(1, 4));
    f.Field("playedGO", &ModeSelectUI::playedGO);
    f.Field("highScoreLabel", &ModeSelectUI::highScoreLabel);
    f.Method("Adventure_Pressed", &ModeSelectUI::Adventure_Pressed);
    f.Method("OnNewGame_Pressed", &ModeSelectUI::OnNewGame_Pressed);
    f.Method("Ronin_Pressed", &ModeSelectUI::Ronin_Pressed);
    f.Method("OnClose_Pressed", &ModeSelectUI::OnClose_Pressed);
    f.Method("OnSettings_Pressed", &ModeSelectUI::OnSettings_Pressed);
    f.Method("OnEnemies_Pressed", &ModeSelectUI::OnEnemies_Pressed);
}

void ModeSelectUI::Awake() {
    Menu<ModeSelectUI>::Awake();
    GameManager* gm = GameManager::Instance.Get();
    // Without a game manager the Ronin button stays disabled; debug mode enables it even while the
    // mode is locked.
    EnableRoninButton(gm && (gm->isRoninModeUnlocked || gm->debugModeEnabled));
    // A stored highest level of 1 counts as not yet played, so the object first shows at 2.
    if (playedGO) playedGO->SetActive(GameData::StoredHighestLevel() > 1);
    if (highScoreLabel) highScoreLabel->SetActive(GameData::HighScore() > 0);
}

void ModeSelectUI::EnableRoninButton(bool enabled) {
    if (!roninButton) return;
    // The look is set along with the input state, so the button doesn't appear active while it
    // ignores presses.
    roninButton->interactable = enabled;
    if (auto* handler = roninButton->Object().GetComponent<ButtonStateHandler>()) handler->ShowAsActive(enabled);
}

void ModeSelectUI::Adventure_Pressed() {
    GameManager* gm = GameManager::Instance.Get();
    if (gm) gm->isRoninMode = false;
    // With a highest level of 3, startingLevel becomes 3 and OnSceneLoaded writes 3 to the main
    // mode; without a game manager play starts at 1.
    startingLevel = gm ? gm->highestLevelReached : 1;
    if (adventureButton) adventureButton->Object().SetActive(false);
    LoadGameplay();
}

void ModeSelectUI::OnNewGame_Pressed() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->isRoninMode = false;
    startingLevel = 1;
    if (GameData* data = GameData::Instance.Get()) data->ResetProgress();
    if (adventureButton) adventureButton->Object().SetActive(false);
    LoadGameplay();
}

void ModeSelectUI::Ronin_Pressed() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->isRoninMode = true;
    startingLevel = 4;
    if (roninButton) roninButton->Object().SetActive(false);
    LoadGameplay();
}

void ModeSelectUI::LoadGameplay() {
    if (loadingText) loadingText->Object().SetActive(true);
    SceneModeSwitch::Begin(this, GameConstants::SCENE_MAIN, &ModeSelectUI::OnSceneLoaded);
}

void ModeSelectUI::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
    SceneModeSwitch::Finish(this, &ModeSelectUI::OnSceneLoaded, ModeManager::Mode::Main);
    // This follows Finish, which is given the main mode, because the level needs a MainMode
    // instance to land on; if there is none, the choice is dropped.
    if (MainMode* mode = MainMode::Instance.Get()) mode->currentLevel = startingLevel;
}

void ModeSelectUI::OnClose_Pressed() {
    SceneModeSwitch::Begin(this, GameConstants::SCENE_SPLASH, &ModeSelectUI::OnSplashLoaded);
}

void ModeSelectUI::OnSplashLoaded(engine::Scene, engine::LoadSceneMode) {
    SceneModeSwitch::Finish(this, &ModeSelectUI::OnSplashLoaded, ModeManager::Mode::Splash);
}

void ModeSelectUI::OnSettings_Pressed() { SettingsUI::Open(); }

void ModeSelectUI::OnEnemies_Pressed() { EnemiesUI::Open(); }

void ModeSelectUI::OnBackPressed() {
    Close();
    StartUI::Open();
}

}  // namespace velkaro
