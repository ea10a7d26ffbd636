/*
 * Show runs on enabling and every frame, but rewrites the label only when the control scheme or
 * the bound codes differ from those last shown.
 */
#include "screens/ControlsText.h"

#include "engine/platform/Device.h"
#include "screens/ValueLabel.h"

namespace velkaro {

void ControlsText::Describe(engine::Fields<ControlsText>& f) {
    f.Field("mouse", &ControlsText::mouse);
    f.Field("keyboard", &ControlsText::keyboard);
    f.Field("tracker", &ControlsText::tracker);
    f.Field("controller", &ControlsText::controller);
    f.Field("text", &ControlsText::text);
}

const std::string& ControlsText::For(engine::ControlScheme scheme) const {
    const std::string& own = engine::PerScheme(scheme, phone_, mouse, keyboard, tracker, controller);
    return own.empty() ? phone_ : own;
}

void ControlsText::Awake() {
    FillFromOwnText(*this, text);
    // Copied before Show overwrites the label, which would otherwise lose the phone's wording, the
    // fallback for every scheme without its own.
    if (text) phone_ = text->text;
}

void ControlsText::Show() {
    if (!text) return;
    engine::ControlScheme scheme = engine::Device::Controls();
    engine::ControlWords::Codes codes = engine::ControlWords::Bound();
    // shown_ starts without a value, so the first call always writes.
    if (shown_ == scheme && shownCodes_ == codes) return;
    shown_ = scheme;
    shownCodes_ = codes;
    text->text = engine::ControlWords::Fill(For(scheme));
}

}  // namespace velkaro
