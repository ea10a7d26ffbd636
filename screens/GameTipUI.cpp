#include "screens/GameTipUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void GameTipUI::Describe(engine::Fields<GameTipUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("onScreenTip", &GameTipUI::onScreenTip);
}

void GameTipUI::SetGameTip(const std::string& tip) {
    if (onScreenTip) onScreenTip->text = tip;
}

}  // namespace velkaro
