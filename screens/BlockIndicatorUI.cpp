#include "screens/BlockIndicatorUI.h"

#include "engine/scene/GameObject.h"
#include "engine/data/Fields.h"

namespace velkaro {

void BlockIndicatorUI::Describe(engine::Fields<BlockIndicatorUI>& f) { f.Inherit<MenuBase>(); }

void BlockIndicatorUI::Start() {
    gauge = Object().GetComponent<Gauge>();
    fillImage = Object().GetComponent<engine::Image>();
    blockText = Object().GetComponentInChildren<engine::Text>();
}

void BlockIndicatorUI::Update() {
    const Gauge* meter = gauge.Get();
    isBlocking = meter && meter->InUse();
    // The gauge steps after this, so the fill shows the value the previous frame left.
    if (fillImage && meter && meter->capacity > 0.0f) fillImage->SetFillAmount(meter->timeRemaining / meter->capacity);
    if (blockText) blockText->text = isBlocking ? "Blocking!" : "";
}

}  // namespace velkaro
