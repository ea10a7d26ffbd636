/*
 * Lets the headless runner boot the game and see it much as a player would: which screens are
 * open, what they say, which buttons can be pressed, and how the fight stands. Screens are looked
 * up by class name among the current world's menus, and their object trees are walked for buttons
 * and labels. Nothing is cached here, so each answer reflects the moment of the call.
 */
#include "app/VelkaroProbe.h"

#include <algorithm>
#include <vector>

#include "app/GameBoot.h"
#include "runner/HeadlessOptions.h"
#include "combat/EnemySpawner.h"
#include "core/ModeManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"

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

// An unusable button is still returned when no usable one runs the handler, so the caller can tell
// a disabled button from an absent one, which gives nullptr.
engine::Button* FindButtonUnder(engine::GameObject& object, std::string_view handler) {
    std::vector<engine::Button*> buttons;
    CollectButtons(object, handler, buttons);
    for (engine::Button* button : buttons)
        if (button->Usable()) return button;
    return buttons.empty() ? nullptr : buttons.front();
}

// An inactive object ends the walk for its whole subtree. A button adds one entry per bound call,
// so one that runs two methods is listed as two.
void Look(engine::GameObject& object, GameProbe::ScreenView& view) {
    if (!object.ActiveInHierarchy()) return;
    for (engine::Button* button : object.GetComponents<engine::Button>())
        if (button->Usable())
            for (const auto& call : button->BoundCalls()) view.buttons.push_back(call.method);
    for (engine::Text* label : object.GetComponents<engine::Text>())
        if (label->IsActiveAndEnabled() && !label->text.empty()) {
            // The newline goes only between labels: "Ready" then "Go" reads "Ready\nGo", with none
            // at either end.
            if (!view.text.empty()) view.text += '\n';
            view.text += label->text;
        }
    for (engine::GameObject* child : object.Children()) Look(*child, view);
}

}  // namespace

void VelkaroProbe::Boot(engine::World& world, const HeadlessOptions& options) {
    // A missing start scene is the runner's to report, with the option that named it.
    GameBoot::Boot(world, options.startScene, GameBoot::AssetsFolder(options.assetsFolder));
}

std::filesystem::path VelkaroProbe::AssetsFolder(std::string_view requested) { return GameBoot::AssetsFolder(requested); }

bool VelkaroProbe::MenuOpen(std::string_view screenClass) { return FindMenu(screenClass, false) != nullptr; }

engine::Button* VelkaroProbe::FindButton(std::string_view screen, std::string_view handler) {
    MenuBase* menu = FindMenu(screen, false);
    return menu ? FindButtonUnder(menu->Object(), handler) : nullptr;
}

std::string VelkaroProbe::ModeName() { return std::string(ModeManager::ModeName(ModeManager::ModeType())); }

void VelkaroProbe::OpenScreens(std::vector<ScreenView>& views, std::span<const std::string_view> read) {
    // The manager's stack holds every open screen, bottom first; a search of the whole scene costs
    // far more, and looking is done several times a second.
    std::size_t count = 0;
    // Overwrites the caller's entries in place and grows the vector only when they run out. Since
    // entries are reused, buttons and text must be cleared, or a screen would keep what another
    // showed before.
    auto add = [&](MenuBase* menu) {
        if (count == views.size()) views.emplace_back();
        ScreenView& view = views[count++];
        view.screen = menu->ClassName();
        view.buttons.clear();
        view.text.clear();
        // Only screens named in `read` are walked; the others are listed with empty text and
        // buttons.
        if (std::find(read.begin(), read.end(), view.screen) != read.end()) Look(menu->Object(), view);
    };
    if (MenuManager* manager = MenuManager::Instance.Get()) {
        // A stack item may no longer point to a menu, or its menu may be hidden; both are skipped.
        for (const auto& item : manager->menuStack.Items())
            if (MenuBase* menu = item.Get(); menu && menu->Object().ActiveInHierarchy()) add(menu);
    } else {
        for (MenuBase* menu : engine::World::Current().FindObjectsOfType<MenuBase>(false)) add(menu);
    }
    // Drops leftovers of the previous look: with three entries before and two screens open now,
    // the third goes.
    views.resize(count);
}

std::int32_t VelkaroProbe::LevelScore() {
    // Outside the fight there may be no spawner, which reads as a score of 0 and, in EnemyLive, as
    // no enemy.
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    return spawner ? spawner->LevelScore() : 0;
}

bool VelkaroProbe::EnemyLive() {
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    return spawner && spawner->currentEnemy;
}

}  // namespace velkaro
