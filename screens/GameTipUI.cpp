/*
 * Turns a phone tip into the wording for the controls in use, then fills in the bound keys, both
 * when a tip is set and when the panel is enabled.
 */
#include "screens/GameTipUI.h"
#include "engine/data/Fields.h"

#include <algorithm>

#include "engine/platform/ControlWords.h"
#include "engine/platform/Device.h"

namespace velkaro {

void GameTipUI::Describe(engine::Fields<GameTipUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("onScreenTip", &GameTipUI::onScreenTip);
    f.Field("phoneTips", &GameTipUI::phoneTips);
    f.Field("mouseTips", &GameTipUI::mouseTips);
    f.Field("keyboardTips", &GameTipUI::keyboardTips);
    f.Field("trackerTips", &GameTipUI::trackerTips);
    f.Field("controllerTips", &GameTipUI::controllerTips);
}

void GameTipUI::SetGameTip(const std::string& tip) {
    if (onScreenTip) onScreenTip->text = engine::ControlWords::Fill(TipFor(tip, engine::Device::Controls()));
}

// The tip's exact text is its key: one equal to phoneTips[2] gives mouseTips[2] under the mouse.
// An unknown tip, a short list or an empty entry gives the tip back. The result refers to the
// argument or to a list here, so it must not outlive them.
const std::string& GameTipUI::TipFor(const std::string& tip, engine::ControlScheme scheme) const {
    if (scheme == engine::ControlScheme::Phone) return tip;
    const auto* told = &engine::PerScheme(scheme, phoneTips, mouseTips, keyboardTips, trackerTips, controllerTips);
    auto at = std::find(phoneTips.begin(), phoneTips.end(), tip);
    auto index = static_cast<std::size_t>(at - phoneTips.begin());
    if (at == phoneTips.end() || index >= told->size() || (*told)[index].empty()) return tip;
    return (*told)[index];
}

void GameTipUI::OnEnable() {
    // Opened without a tip: its template's, in the words of the controls in use.
    if (onScreenTip) onScreenTip->text = engine::ControlWords::Fill(TipFor(onScreenTip->text, engine::Device::Controls()));
}

}  // namespace velkaro
