#pragma once

#include "engine/Fields.h"
#include "menus/Menu.h"

namespace velkaro {

// The list of the enemies the player has met, opened from the mode-select screen.
// Only the screen's identity for now: until its template is made, opening it logs the menu
// framework's missing-template error and opens nothing.
class EnemiesUI : public Menu<EnemiesUI> {
public:
    static void Describe(engine::Fields<EnemiesUI>& f);
};

}  // namespace velkaro
