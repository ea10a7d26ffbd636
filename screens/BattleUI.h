#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

class PlayerScoreLabel;

// The battle HUD: hearts for the player's health, the level score, the mode and level lines, the
// seconds left in the round and the way out, through the pause screen, to mode selection. In a
// round the back key pauses it; before one (the rules, the calibration beneath) it is ignored.
class BattleUI : public Menu<BattleUI> {
public:
    engine::Handle<engine::Text> modeDisplay;
    engine::Handle<engine::Text> levelDisplay;
    engine::Handle<PlayerScoreLabel> scoreDisplay;
    std::int32_t health = 4;
    std::int32_t score = 0;
    engine::Handle<engine::Text> roundCounter;
    // Hidden with the counter in a lesson, which has no time limit: a counter standing still at
    // its start would tell the player nothing true.
    engine::Handle<engine::GameObject> roundLabel;
    engine::Handle<engine::GameObject> restartButton;
    engine::Handle<engine::Button> exitButton;
    std::vector<engine::Handle<engine::GameObject>> heartIcon;

    void UpdateUI();
    void UpdateModeDisplay();
    // Shows one heart per point of the player's health.
    void UpdateHealthCounter();
    // Shows the spawner's level score.
    void UpdateScore();
    void UpdateRoundTimer(const std::string& seconds);
    void ToggleRestartButton();
    void OnExit_Pressed();
    // Leaves play for mode selection, once.
    void LeaveRound();
    // Runs once, after the mode-select scene has loaded.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    void OnBackPressed() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<BattleUI>& f);
};

}  // namespace velkaro
