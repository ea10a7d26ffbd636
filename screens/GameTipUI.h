#pragma once

#include <string>
#include <vector>

#include "engine/data/FieldsFwd.h"
#include "engine/platform/ControlScheme.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// The lessons' tip panel over the battle HUD. Opened without a tip it shows its template's text.
class GameTipUI : public Menu<GameTipUI> {
public:
    engine::Handle<engine::Text> onScreenTip;
    // The tips as the phone's, and in the same order each as told for another scheme (an empty or
    // missing one keeps the phone's).
    std::vector<std::string> phoneTips;
    std::vector<std::string> mouseTips;
    std::vector<std::string> keyboardTips;
    std::vector<std::string> trackerTips;
    std::vector<std::string> controllerTips;

    // Shows the tip in the words of the controls in use, naming the keys bound now.
    void SetGameTip(const std::string& tip);
    // The phone's tip as told for `scheme`, before its keys are named.
    const std::string& TipFor(const std::string& tip, engine::ControlScheme scheme) const;

    void OnEnable() override;

    static void Describe(engine::Fields<GameTipUI>& f);
};

}  // namespace velkaro
