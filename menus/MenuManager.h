#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "menus/MenuStack.h"

namespace velkaro {

class MenuBase;

// Makes screens from their templates ("UI/<class>") under its container, keeps the open ones on
// its stack, closes them, and hands the back key to the top-most menu that takes it.
class MenuManager : public engine::Component {
public:
    // The manager in use. No check for a second one: one at a time is expected.
    inline static engine::Handle<MenuManager> Instance;

    MenuStack menuStack;
    // Where menus are made; the manager's own object when unset.
    engine::Handle<engine::GameObject> container;
    // The object the wearable layer makes on its own, destroyed on the first frame.
    std::string wearableControlObjectName = "WearableControl";

    // Creates screen T from its template, puts it on the stack and returns it; nullptr (with an
    // error in the log) when there is no template or it carries no T.
    template <class T>
    T* OpenMenu() {
        MenuBase* menu = OpenMenuFromTemplate(T::StaticClassName(), [](const MenuBase& m) { return dynamic_cast<const T*>(&m) != nullptr; });
        return static_cast<T*>(menu);
    }

    // Takes a menu off the stack and destroys or hides it.
    void CloseMenu(MenuBase* menu);
    // Activates the top menu, if any.
    void OpenTopMenu();
    // Closes every menu on the stack, top first, without raising OnClose.
    void CloseAll();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<MenuManager>& f);

protected:
    // The one overridable step: make the screen named `className` whose component passes `isKind`.
    virtual MenuBase* OpenMenuFromTemplate(std::string_view className, bool (*isKind)(const MenuBase&));
};

}  // namespace velkaro
