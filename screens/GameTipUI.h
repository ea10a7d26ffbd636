#pragma once

#include <string>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The lessons' tip panel over the battle HUD. Opened without a tip it shows its template's text.
class GameTipUI : public Menu<GameTipUI> {
public:
    engine::Handle<engine::Text> onScreenTip;

    void SetGameTip(const std::string& tip);

    static void Describe(engine::Fields<GameTipUI>& f);
};

}  // namespace velkaro
