/*
 * Finds the gauge and widgets once in Start and reads the gauge every frame; without one it shows
 * as not ducking.
 */
#include "screens/DuckIndicatorUI.h"

#include "engine/data/Fields.h"

namespace velkaro {

void DuckIndicatorUI::Describe(engine::Fields<DuckIndicatorUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("duckIcon", &DuckIndicatorUI::duckIcon);
}

void DuckIndicatorUI::Start() {
    gauge = Object().GetComponent<Gauge>();
    duckText = Object().GetComponentInChildren<engine::Text>();
    fillImage = Object().GetComponent<engine::Image>();
}

void DuckIndicatorUI::Update() {
    const Gauge* meter = gauge.Get();
    isDucking = meter && meter->InUse();
    // Skipped at zero capacity to avoid dividing by zero. With 1.5 left of 3 the image is half
    // full.
    if (fillImage && meter && meter->capacity > 0.0f) fillImage->SetFillAmount(meter->timeRemaining / meter->capacity);
    if (duckText) duckText->text = isDucking ? "Ducking!" : "";
    if (duckIcon) duckIcon->SetActive(isDucking);
}

}  // namespace velkaro
