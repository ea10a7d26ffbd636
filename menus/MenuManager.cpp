/*
 * Makes screens from templates, shows them and tracks them on a stack until they close.
 * Menu<T>::Open reaches OpenMenuFromTemplate through OpenMenu, and Menu<T>::Close ends in
 * CloseMenu. A menu that is only hidden on closing leaves the stack too; shown again by
 * Menu<T>::Open, it is not pushed back, so the back key and CloseAll pass it by.
 */
#include "menus/MenuManager.h"

#include <filesystem>

#include "engine/platform/Input.h"
#include "engine/Log.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "menus/MenuBase.h"
#include "engine/data/Fields.h"

namespace velkaro {

void MenuManager::Describe(engine::Fields<MenuManager>& f) {
    f.Field("container", &MenuManager::container);
    f.Field("wearableControlObjectName", &MenuManager::wearableControlObjectName);
}

void MenuManager::Awake() {
    Instance = this;
    if (!container) container = &Object();
}

void MenuManager::OnDestroy() {
    // A second manager going away must not take the live one's place with it.
    if (Instance.Raw() == this) Instance.Reset();
}

void MenuManager::Start() {
    if (wearableControlObjectName.empty()) return;
    if (engine::GameObject* control = GetWorld().Find(wearableControlObjectName)) GetWorld().Destroy(control);
}

void MenuManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || menuStack.Count() == 0) return;
    MenuBase* menu = menuStack.GetFirstMenuWithBackEnabled();
    if (menu && !menu->ignoreBackButton) menu->OnBackPressed();
}

MenuBase* MenuManager::OpenMenuFromTemplate(std::string_view className, bool (*isKind)(const MenuBase&)) {
    const std::string name(className);
    const std::string path = "UI/" + name;
    const engine::Template* screenTemplate = engine::Resources::Load(path);
    if (!screenTemplate) {
        auto& library = engine::Resources::Library();
        std::error_code missing;
        // Tells a template that is there but did not load from a missing one; with the error_code,
        // a failed lookup counts as missing rather than throwing.
        bool fileExists = std::filesystem::exists(library.AssetsFolder() / "resources" / (path + ".json"), missing);
        if (fileExists && !library.LastError().empty())
            engine::Log::Error("Could not open the screen " + name + ": " + library.LastError());
        else
            engine::Log::Error("Could not open the screen " + name + ": there is no template at " + path + ".");
        return nullptr;
    }

    engine::GameObject* parent = container ? container.Get() : &Object();
    engine::GameObject* created = engine::Resources::Instantiate(*screenTemplate, parent);
    if (!created) return nullptr;
    MenuBase* menu = nullptr;
    // OpenMenu casts the result to T unchecked, so only a component that isKind accepts may be
    // returned.
    for (MenuBase* candidate : created->GetComponents<MenuBase>())
        if (isKind(*candidate)) {
            menu = candidate;
            break;
        }
    if (!menu) {
        engine::Log::Error("Could not open the screen " + name + ": the template at " + path + " carries no " + name + ".");
        GetWorld().Destroy(created);
        return nullptr;
    }

    created->SetName(name);
    created->SetAsLastSibling();
    created->SetActive(true);
    menu->ReportOpened();
    // Comes before the push, so it activates the menu beneath; the new one is active already.
    OpenTopMenu();
    menuStack.Push(menu);
    return menu;
}

void MenuManager::CloseMenu(MenuBase* menu) {
    if (!menu) return;
    menuStack.Remove(menu);
    // Reported before the object goes, so the report from its destruction step finds the menu
    // closed and emits nothing more.
    menu->ReportClosed();
    if (menu->DestroyWhenClosed)
        GetWorld().Destroy(&menu->Object());
    else
        menu->Object().SetActive(false);
    OpenTopMenu();
}

void MenuManager::OpenTopMenu() {
    if (menuStack.Count() == 0) return;
    if (MenuBase* top = menuStack.Peek()) top->Object().SetActive(true);
}

void MenuManager::CloseAll() {
    // Counts down because a close takes its entry off the stack: three menus close as 2, 1, 0,
    // where counting up would skip one.
    for (int i = menuStack.Count() - 1; i >= 0; --i) CloseMenu(menuStack.Return(i));
}

}  // namespace velkaro
