/*
 * Ends a mode by destroying the object it sits on, and gives data files the names by which a
 * template states its mode type.
 */
#include "core/GameMode.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

// Other components on that object go with it.
void GameMode::Remove() { GetWorld().Destroy(&Object()); }

void GameMode::Describe(engine::Fields<GameMode>& f) {
    f.Enum("m_modeType", &GameMode::m_modeType,
           std::vector<std::pair<std::string, ModeManager::Mode>>{
               {"None", ModeManager::Mode::None},
               {"Splash", ModeManager::Mode::Splash},
               {"ModeSelect", ModeManager::Mode::ModeSelect},
               {"Main", ModeManager::Mode::Main},
           });
}

}  // namespace velkaro
