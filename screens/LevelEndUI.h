#pragma once

#include "engine/Fields.h"
#include "menus/Menu.h"

namespace velkaro {

// The screen that closes a level below the last, with the kills counted.
// Only the screen's identity for now: until its template is made, opening it logs the menu
// framework's missing-template error and opens nothing.
class LevelEndUI : public Menu<LevelEndUI> {
public:
    static void Describe(engine::Fields<LevelEndUI>& f);
};

}  // namespace velkaro
