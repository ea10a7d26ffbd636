#pragma once

#include "engine/Fields.h"
#include "menus/Menu.h"

namespace velkaro {

// The screen shown when the player's health runs out.
// Only the screen's identity for now: until its template is made, opening it logs the menu
// framework's missing-template error and opens nothing.
class PlayerDiedUI : public Menu<PlayerDiedUI> {
public:
    static void Describe(engine::Fields<PlayerDiedUI>& f);
};

}  // namespace velkaro
