#include "screens/BattleUI.h"

#include "combat/CurrentLevel.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameManager.h"

namespace velkaro {

void BattleUI::Describe(engine::Fields<BattleUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("modeDisplay", &BattleUI::modeDisplay);
    f.Field("levelDisplay", &BattleUI::levelDisplay);
    f.Field("roundCounter", &BattleUI::roundCounter);
    f.Field("heartIcon", &BattleUI::heartIcon);
}

void BattleUI::Start() {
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
}

void BattleUI::UpdateHealthCounter() {
    if (Player* player = Player::Instance.Get()) health = player->health;
    for (std::size_t i = 0; i < heartIcon.size(); ++i)
        if (heartIcon[i]) heartIcon[i]->SetActive(static_cast<std::int32_t>(i) < health);
}

void BattleUI::UpdateScore() {
    if (EnemySpawner* spawner = EnemySpawner::Instance.Get()) score = spawner->scoreTracker().TotalScoreForLevel();
}

void BattleUI::UpdateRoundTimer(const std::string& seconds) {
    if (roundCounter) roundCounter->text = seconds;
}

}  // namespace velkaro
