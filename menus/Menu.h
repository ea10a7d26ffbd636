#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"

namespace velkaro {

// The base of screen class T (declared `class StartUI : public Menu<StartUI>`): one live Instance
// per screen class and the static Open and Close that callers everywhere use. The template at
// "UI/<T>" must carry a T. A screen with creation work overrides Awake and calls Menu<T>::Awake
// first; one with teardown overrides OnDestroy and calls Menu<T>::OnDestroy.
template <class T>
class Menu : public MenuBase {
public:
    // The live instance of T, or none.
    inline static engine::Handle<T> Instance;

    engine::Event<Menu> OnOpen;
    engine::Event<Menu> OnClose;

    // An instance exists and its object is active.
    static bool IsOpen() { return Instance && Instance->Object().ActiveInHierarchy(); }

    // Opens T, or brings it to the front when it is open already.
    static void Open() {
        if (T* menu = Instance.Get()) {
            if (menu->DestroyWhenClosed) {
                // Exists only while open: only draw it on top.
                menu->Object().SetAsLastSibling();
                return;
            }
            // Kept hidden since it was closed: show it again, off the stack.
            bool wasHidden = !menu->Object().ActiveInHierarchy();
            menu->Object().SetActive(true);
            menu->Object().SetAsLastSibling();
            if (wasHidden) menu->ReportOpened();
        } else {
            MenuManager* manager = MenuManager::Instance.Get();
            if (!manager) return;
            if (!manager->OpenMenu<T>()) return;
        }
        if (T* menu = Instance.Get(); menu && menu->OnOpen.HasHandlers()) menu->OnOpen.Raise();
    }

    static void Close() {
        T* menu = Instance.Get();
        if (!menu) return;
        if (menu->OnClose.HasHandlers()) menu->OnClose.Raise();
        if (MenuManager* manager = MenuManager::Instance.Get()) {
            // A handler of OnClose may have closed it already.
            if (T* still = Instance.Get()) manager->CloseMenu(still);
        }
    }

    void OnBackPressed() override { Close(); }

    // The creation step.
    void Awake() override { Instance = static_cast<T*>(this); }

    // The destruction step. Only this instance is cleared, so a stray second copy going away
    // leaves the live one in place.
    void OnDestroy() override {
        ForgetOnDestroy();
        if (Instance.Raw() == static_cast<T*>(this)) Instance.Reset();
    }

    const std::string& ClassName() const override { return StaticClassName(); }

    // T's name without its namespace, as templates and trace records spell it.
    static const std::string& StaticClassName() {
        static const std::string name = [] {
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> demangled(
                abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
            std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
            auto colon = full.rfind("::");
            return colon == std::string::npos ? full : full.substr(colon + 2);
        }();
        return name;
    }
};

}  // namespace velkaro
