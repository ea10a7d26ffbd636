#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "menus/Menu.h"

namespace velkaro {

// How the game is played, before calibration. Back returns to mode selection in the gameplay
// scene; the main mode stays current.
class RulesUI : public Menu<RulesUI> {
public:
    // Opened again from the pause screen: continue and back both only return to it.
    bool reviewOnly = false;

    void OnContinue_Pressed();
    // Once a calibration has completed in the run, Continue keeps its front and C calibrates again.
    bool ShortcutOffered() const;
    engine::Handle<engine::GameObject> shortcutObj;

    void Start() override;
    void Update() override;

    void OnBackPressed() override;

    static void Describe(engine::Fields<RulesUI>& f);
};

}  // namespace velkaro
