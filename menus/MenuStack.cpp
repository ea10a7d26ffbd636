/*
 * Holds the open menus as handles in a vector whose back is the top. An entry whose menu has been
 * destroyed reads as null until it is removed, so callers check the pointers they get.
 */
#include "menus/MenuStack.h"

#include <algorithm>

#include "menus/MenuBase.h"

namespace velkaro {

void MenuStack::Push(MenuBase* item) { items.emplace_back(item); }

MenuBase* MenuStack::Pop() {
    if (items.empty()) return nullptr;
    MenuBase* top = items.back().Get();
    items.pop_back();
    return top;
}

MenuBase* MenuStack::Peek() const {
    // Callers check Count first; an empty stack answers none rather than reading past the end.
    return items.empty() ? nullptr : items.back().Get();
}

MenuBase* MenuStack::Return(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items[static_cast<std::size_t>(index)].Get();
}

void MenuStack::Remove(MenuBase* item) {
    // Finding nothing is normal: CloseMenu removes a menu, and ForgetOnDestroy asks again when its
    // object goes.
    auto found = std::find_if(items.begin(), items.end(), [item](const auto& h) { return h.Raw() == item; });
    if (found != items.end()) items.erase(found);
}

void MenuStack::PlaceAtBottom(MenuBase* item) { items.emplace(items.begin(), item); }

MenuBase* MenuStack::GetFirstMenuWithBackEnabled() const {
    // Walks from the top down, past destroyed entries and menus that ignore the key.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (MenuBase* menu = it->Get(); menu && !menu->ignoreBackButton) return menu;
    return nullptr;
}

}  // namespace velkaro
