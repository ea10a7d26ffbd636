/*
 * Keeps the player's progress in the preference store and copies the level and the Ronin flag into
 * the game manager. The one live instance claims its place in Awake, survives scene loads, loads
 * the progress and reports damaged values. Load clamps what it reads, while the static readers
 * return the stored numbers unclamped. Writers flush the store before they return, and the static
 * ones work without a live instance.
 */
#include "core/GameData.h"

#include <algorithm>
#include <string>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/PlayerSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/store/Prefs.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/World.h"

namespace velkaro {

using engine::Prefs;

void GameData::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    GetWorld().MarkSurvivesSceneLoad(&Object());
    Load();
    ReportOutOfRange();
    PlayerSettings::Load();
}

void GameData::Load() {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    // A damaged store must not start play at a level that does not exist. The stored value is
    // left as it is; the next passed level overwrites it.
    game->highestLevelReached = std::clamp(StoredHighestLevel(), 1, 4);
    // Only an exact 1 unlocks here: a stored 2 leaves the mode locked, as the report below says.
    game->isRoninModeUnlocked = Prefs::GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0) == 1;
}

// Values no game writes, told as damage once, at start; what they read as stays the rule's.
void GameData::ReportOutOfRange() {
    // Absent keys read as 1, 0 and 0, so a first run reports nothing. A stored 7 clamps to 4,
    // differs and is reported.
    const int stored = StoredHighestLevel();
    if (const int level = std::clamp(stored, 1, 4); level != stored)
        Prefs::ReportProblem("GameData: the saved \"" + std::string(GameConstants::PPKEY_HIGHEST_LEVEL) + "\" is " +
                             std::to_string(stored) + ", outside 1 to 4; playing from level " + std::to_string(level));
    const std::int32_t unlock = Prefs::GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0);
    if (unlock != 0 && unlock != 1)
        Prefs::ReportProblem("GameData: the saved \"" + std::string(GameConstants::PPKEY_RONIN_MODE_UNLOCKED) + "\" is " +
                             std::to_string(unlock) + ", neither 0 nor 1; Ronin Mode stays locked");
    if (const std::int32_t best = HighScore(); best < 0)
        Prefs::ReportProblem("GameData: the saved \"" + std::string(GameConstants::PPKEY_HISCORE) + "\" is " +
                             std::to_string(best) + ", below 0; any score beats it");
}

void GameData::Save(int unlockedLevel) {
    Prefs::SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, unlockedLevel);
    Prefs::Save();
}

void GameData::ReachLevel(int level) {
    if (GameManager* game = GameManager::Instance.Get()) game->highestLevelReached = level;
    if (StoredHighestLevel() != level) Save(level);
}

void GameData::ResetProgress() {
    // Set directly, since Save writes only the store. The Ronin unlock and the high score survive
    // a new game.
    if (GameManager* game = GameManager::Instance.Get()) game->highestLevelReached = 1;
    Save(1);
}

void GameData::UnlockRonin() { SetRoninUnlocked(true); }

void GameData::SetRoninUnlocked(bool unlocked) {
    Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, unlocked ? 1 : 0);
    Prefs::Save();
    // Must follow the write, because Load reads the flag back from the store. It refreshes the
    // level too.
    if (GameData* data = Instance.Get()) data->Load();
}

int GameData::StoredHighestLevel() { return Prefs::GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 1); }

bool GameData::StoredRoninUnlocked() { return Prefs::GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0) != 0; }

std::int32_t GameData::HighScore(std::int32_t fallback) { return Prefs::GetInt(GameConstants::PPKEY_HISCORE, fallback); }

void GameData::RecordLevelScore(std::int32_t score) {
    // Called at each kill, so this return also spares a flush. With 100 stored, 100 stops here and
    // 101 is written.
    if (score <= HighScore()) return;
    Prefs::SetInt(GameConstants::PPKEY_HISCORE, score);
    Prefs::Save();
}

}  // namespace velkaro
