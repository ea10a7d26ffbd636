#pragma once

#include "engine/Fields.h"
#include "menus/Menu.h"

namespace velkaro {

// The screen that closes the last level; the second mode unlocks behind it.
// Only the screen's identity for now: until its template is made, opening it logs the menu
// framework's missing-template error and opens nothing.
class WinnerUI : public Menu<WinnerUI> {
public:
    static void Describe(engine::Fields<WinnerUI>& f);
};

}  // namespace velkaro
