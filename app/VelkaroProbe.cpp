#include "app/VelkaroProbe.h"

#include <vector>

#include "app/GameBoot.h"
#include "app/HeadlessOptions.h"
#include "combat/EnemySpawner.h"
#include "core/ModeManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "menus/MenuBase.h"

namespace velkaro {

namespace {

MenuBase* FindMenu(std::string_view screenClass, bool includeInactive) {
    for (MenuBase* menu : engine::World::Current().FindObjectsOfType<MenuBase>(includeInactive))
        if (menu->ClassName() == screenClass) return menu;
    return nullptr;
}

// Depth first; the first usable button that runs the handler, else the first that runs it at all.
void CollectButtons(engine::GameObject& object, std::string_view handler, std::vector<engine::Button*>& out) {
    for (engine::Button* button : object.GetComponents<engine::Button>())
        if (button->Calls(handler)) out.push_back(button);
    for (engine::GameObject* child : object.Children()) CollectButtons(*child, handler, out);
}

engine::Button* FindButtonUnder(engine::GameObject& object, std::string_view handler) {
    std::vector<engine::Button*> buttons;
    CollectButtons(object, handler, buttons);
    for (engine::Button* button : buttons)
        if (button->Usable()) return button;
    return buttons.empty() ? nullptr : buttons.front();
}

}  // namespace

void VelkaroProbe::Boot(engine::World& world, const HeadlessOptions& options) {
    // A missing start scene is the runner's to report, with the option that named it.
    GameBoot::Boot(world, options.startScene, GameBoot::AssetsFolder(options.assetsFolder));
}

bool VelkaroProbe::MenuOpen(std::string_view screenClass) { return FindMenu(screenClass, false) != nullptr; }

engine::Button* VelkaroProbe::FindButton(std::string_view screen, std::string_view handler) {
    MenuBase* menu = FindMenu(screen, false);
    return menu ? FindButtonUnder(menu->Object(), handler) : nullptr;
}

std::string VelkaroProbe::ModeName() { return std::string(ModeManager::ModeName(ModeManager::ModeType())); }

bool VelkaroProbe::EnemyLive() {
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    return spawner && spawner->currentEnemy;
}

}  // namespace velkaro
