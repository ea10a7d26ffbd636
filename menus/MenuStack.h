#pragma once

#include <vector>

#include "engine/scene/Handle.h"

namespace velkaro {

class MenuBase;

// The open menus, bottom first; the last is the top.
class MenuStack {
public:
    int Count() const { return static_cast<int>(items.size()); }
    void Push(MenuBase* item);
    // The top, removed; nullptr when empty.
    MenuBase* Pop();
    // The top; the stack must not be empty.
    MenuBase* Peek() const;
    // Counted from the bottom.
    MenuBase* Return(int index) const;
    // Its first occurrence from the bottom; nothing when absent.
    void Remove(MenuBase* item);
    void PlaceAtBottom(MenuBase* item);
    // From the top down, the first menu that does not ignore the back key; nullptr when none does.
    MenuBase* GetFirstMenuWithBackEnabled() const;

    const std::vector<engine::Handle<MenuBase>>& Items() const { return items; }

private:
    std::vector<engine::Handle<MenuBase>> items;
};

}  // namespace velkaro
