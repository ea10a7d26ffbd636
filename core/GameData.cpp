#include "core/GameData.h"

#include <algorithm>
#include <string>

#include "core/GameConstants.h"
#include "core/GameManager.h"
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
}

void GameData::Load() {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    int stored = Prefs::GetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 1);
    int level = std::clamp(stored, 1, 4);
    if (level != stored) {
        // A damaged store must not start play at a level that does not exist. The stored value is
        // left as it is; the next passed level overwrites it.
        Prefs::ReportProblem("GameData: the saved \"" + std::string(GameConstants::PPKEY_HIGHEST_LEVEL) + "\" is " +
                           std::to_string(stored) + ", outside 1 to 4; playing from level " + std::to_string(level));
    }
    game->highestLevelReached = level;
    game->isRoninModeUnlocked = Prefs::GetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 0) == 1;
}

void GameData::Save(int unlockedLevel) {
    Prefs::SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, unlockedLevel);
    Prefs::Save();
}

void GameData::UnlockRonin() {
    Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 1);
    Prefs::Save();
    Load();
}

}  // namespace velkaro
