#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Event.h"

namespace velkaro {

// The common base of every screen. (C++ cannot have a class `Menu` beside the template `Menu<T>`,
// so the non-template base is called MenuBase.)
class MenuBase : public engine::Component {
public:
    // Closing destroys the menu's object; when false, closing only hides it and the instance stays.
    bool DestroyWhenClosed = true;
    // Kept for the templates that set it; opening a menu never deactivates the menus beneath it.
    bool DisableMenusUnderneath = true;

    bool IgnoreBackButton() const { return ignoreBackButton; }
    void SetIgnoreBackButton(bool ignore) { ignoreBackButton = ignore; }

    virtual void OnBackPressed() = 0;

    // The screen's class name ("StartUI"): the name of its template, its object and its trace records.
    virtual const std::string& ClassName() const = 0;

    // Screens list these with `f.Inherit<MenuBase>()` in their own Describe.
    static void Describe(engine::Fields<MenuBase>& f);

    // Any screen has opened or been shown again: the screen reader hears it here.
    inline static engine::Event<MenuBase, MenuBase*> Opened;

    // The "menu" trace records: each open is followed by exactly one close.
    void ReportOpened();
    void ReportClosed();

protected:
    // Called by the destruction step of Menu<T>: a menu that goes without being closed (its
    // object destroyed by a scene load, say) leaves the stack and reports its close.
    void ForgetOnDestroy();

public:
    // When true, the back key passes this menu by.
    bool ignoreBackButton = false;

private:
    bool reportedOpen_ = false;
};

}  // namespace velkaro
