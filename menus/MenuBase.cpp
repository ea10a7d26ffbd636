#include "menus/MenuBase.h"

#include "engine/Trace.h"
#include "menus/MenuManager.h"
#include "engine/data/Fields.h"

namespace velkaro {

void MenuBase::Describe(engine::Fields<MenuBase>& f) {
    f.Field("DestroyWhenClosed", &MenuBase::DestroyWhenClosed);
    f.Field("DisableMenusUnderneath", &MenuBase::DisableMenusUnderneath);
    f.Field("ignoreBackButton", &MenuBase::ignoreBackButton);
}

void MenuBase::ReportOpened() {
    if (reportedOpen_) return;
    reportedOpen_ = true;
    engine::Trace::Emit("menu", {{"op", "open"}, {"menu", ClassName()}});
    Opened.Raise(this);
}

void MenuBase::ReportClosed() {
    if (!reportedOpen_) return;
    reportedOpen_ = false;
    engine::Trace::Emit("menu", {{"op", "close"}, {"menu", ClassName()}});
}

void MenuBase::ForgetOnDestroy() {
    // Without this a menu destroyed behind the manager's back would stay on the stack as a dead
    // entry, and the back key or the next close would reach for it.
    if (MenuManager* manager = MenuManager::Instance.Get()) manager->menuStack.Remove(this);
    ReportClosed();
}

}  // namespace velkaro
