/*
 * Keeps the radar and the double-points notice in opposite states. With no radar set, a toggle
 * counts it as hidden and so asks to show it, which hides the notice.
 */
#include "screens/ToggleRadar.h"
#include "engine/data/Fields.h"

namespace velkaro {

void ToggleRadar::Describe(engine::Fields<ToggleRadar>& f) {
    f.Field("radar", &ToggleRadar::radar);
    f.Field("doublePointDisplay", &ToggleRadar::doublePointDisplay);
    f.Method("ToggleRadarUI", &ToggleRadar::ToggleRadarUI);
}

void ToggleRadar::ShowRadar(bool show) {
    if (radar) radar->SetActive(show);
    if (doublePointDisplay) doublePointDisplay->SetActive(!show);
}

void ToggleRadar::ToggleRadarUI() { ShowRadar(!(radar && radar->ActiveSelf())); }

}  // namespace velkaro
