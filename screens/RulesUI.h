#pragma once

#include "engine/data/FieldsFwd.h"
#include "menus/Menu.h"

namespace velkaro {

// How the game is played, before calibration. Back returns to mode selection in the gameplay
// scene; the main mode stays current.
class RulesUI : public Menu<RulesUI> {
public:
    // Opened again from the pause screen: continue and back both only return to it.
    bool reviewOnly = false;

    void OnContinue_Pressed();

    void OnBackPressed() override;

    static void Describe(engine::Fields<RulesUI>& f);
};

}  // namespace velkaro
