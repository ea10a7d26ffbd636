#include "app/VelkaroProbe.h"

#include "app/GameBoot.h"
#include "app/HeadlessOptions.h"
#include "core/ModeManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "menus/MenuBase.h"

#if __has_include("combat/EnemySpawner.h")
#include "combat/EnemySpawner.h"
#define VELKARO_HAS_SPAWNER 1
#endif

namespace velkaro {

namespace {

MenuBase* FindMenu(std::string_view screenClass, bool includeInactive) {
    for (MenuBase* menu : engine::World::Current().FindObjectsOfType<MenuBase>(includeInactive))
        if (menu->ClassName() == screenClass) return menu;
    return nullptr;
}

// Read through the spawner's static Instance and its currentEnemy handle, both weak, so that a
// spawner or enemy that has gone reads as none.
template <class Spawner>
bool SpawnerHasLiveEnemy() {
    if constexpr (requires { Spawner::Instance.Get()->currentEnemy.Get(); }) {
        auto* spawner = Spawner::Instance.Get();
        return spawner && spawner->currentEnemy.Get() != nullptr;
    } else {
        return false;
    }
}

engine::Button* FindButtonUnder(engine::GameObject& object, std::string_view handler) {
    for (engine::Button* button : object.GetComponents<engine::Button>())
        if (button->Calls(handler)) return button;
    for (engine::GameObject* child : object.Children())
        if (engine::Button* found = FindButtonUnder(*child, handler)) return found;
    return nullptr;
}

}  // namespace

void VelkaroProbe::Boot(engine::World& world, const HeadlessOptions& options) {
    // A missing start scene is the runner's to report, with the option that named it.
    GameBoot::Boot(world, options.startScene);
}

bool VelkaroProbe::MenuOpen(std::string_view screenClass) { return FindMenu(screenClass, false) != nullptr; }

engine::Button* VelkaroProbe::FindButton(std::string_view screen, std::string_view handler) {
    MenuBase* menu = FindMenu(screen, false);
    return menu ? FindButtonUnder(menu->Object(), handler) : nullptr;
}

std::string VelkaroProbe::ModeName() { return std::string(ModeManager::ModeName(ModeManager::ModeType())); }

bool VelkaroProbe::EnemyLive() {
#ifdef VELKARO_HAS_SPAWNER
    return SpawnerHasLiveEnemy<EnemySpawner>();
#else
    // No enemies until the spawner comes with the combat code.
    return false;
#endif
}

}  // namespace velkaro
