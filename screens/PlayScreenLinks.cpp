/*
 * Connects the events of the round and the fight to the screens, so that the fight needs no call
 * into them here. HUD handlers look the HUD up at each event and do nothing while there is none;
 * the outcome handlers open their screen without that check.
 */
#include "screens/PlayScreenLinks.h"

#include <string>

#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "screens/BattleUI.h"
#include "screens/LevelEndUI.h"
#include "screens/PlayerDiedUI.h"
#include "screens/WinnerUI.h"

namespace velkaro {

namespace {

BattleUI* Hud() { return BattleUI::Instance.Get(); }

}  // namespace

void ShowPlayOnScreens() {
    // A function's static is initialised on the first call only, so later calls cannot add the
    // handlers twice.
    static const bool done = [] {
        EnemySpawner::RoundEvents& round = EnemySpawner::Events();
        round.RoundStarted.Add([] {
            if (BattleUI* hud = Hud()) hud->UpdateUI();
        });
        round.RoundTimerChanged.Add([](std::int32_t seconds) {
            if (BattleUI* hud = Hud()) hud->UpdateRoundTimer(std::to_string(seconds));
        });
        round.ScoreChanged.Add([] {
            if (BattleUI* hud = Hud()) hud->UpdateScore();
        });
        round.RoundOver.Add([] { LevelEndUI::Open(); });
        round.LevelWon.Add([](bool unlockedBefore) { WinnerUI::OpenAfterWin(unlockedBefore); });

        Player::FightEvents& fight = Player::Events();
        fight.HealthChanged.Add([] {
            if (BattleUI* hud = Hud()) hud->UpdateHealthCounter();
        });
        fight.PlayerDied.Add([] { PlayerDiedUI::Open(); });
        return true;
    }();
    (void)done;
}

}  // namespace velkaro
