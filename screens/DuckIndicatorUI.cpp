#include "screens/DuckIndicatorUI.h"

#include "combat/Player.h"
#include "engine/scene/Time.h"
#include "screens/Gauge.h"
#include "engine/data/Fields.h"

namespace velkaro {

void DuckIndicatorUI::Describe(engine::Fields<DuckIndicatorUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("maxDuckTime", &DuckIndicatorUI::maxDuckTime);
    f.Field("duckIcon", &DuckIndicatorUI::duckIcon);
}

void DuckIndicatorUI::Start() {
    timeRemaining = maxDuckTime;
    duckText = Object().GetComponentInChildren<engine::Text>();
}

void DuckIndicatorUI::Update() {
    Player* player = Player::Instance.Get();
    isDucking = player && player->isDucking;
    timeRemaining = StepGauge(timeRemaining, maxDuckTime, isDucking, engine::Time::DeltaTime());
    if (duckText) duckText->text = isDucking ? "Ducking!" : "";
    if (duckIcon) duckIcon->SetActive(isDucking);
}

}  // namespace velkaro
