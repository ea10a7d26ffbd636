#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The battle HUD, as far as play reports to it: hearts for the player's health, the level score,
// the mode and level lines and the seconds left in the round. The back key is ignored here.
class BattleUI : public Menu<BattleUI> {
public:
    engine::Handle<engine::Text> modeDisplay;
    engine::Handle<engine::Text> levelDisplay;
    std::int32_t health = 4;
    std::int32_t score = 0;
    engine::Handle<engine::Text> roundCounter;
    std::vector<engine::Handle<engine::GameObject>> heartIcon;

    void UpdateUI();
    void UpdateModeDisplay();
    // Shows one heart per point of the player's health.
    void UpdateHealthCounter();
    // Shows the spawner's level score.
    void UpdateScore();
    void UpdateRoundTimer(const std::string& seconds);

    void OnBackPressed() override {}
    void Start() override;

    static void Describe(engine::Fields<BattleUI>& f);
};

}  // namespace velkaro
