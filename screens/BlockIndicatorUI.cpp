#include "screens/BlockIndicatorUI.h"

#include "combat/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "screens/Gauge.h"
#include "engine/data/Fields.h"

namespace velkaro {

void BlockIndicatorUI::Describe(engine::Fields<BlockIndicatorUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("maxBlockTime", &BlockIndicatorUI::maxBlockTime);
}

void BlockIndicatorUI::Start() {
    fillImage = Object().GetComponent<engine::Image>();
    timeRemaining = maxBlockTime;
    blockText = Object().GetComponentInChildren<engine::Text>();
}

void BlockIndicatorUI::Update() {
    Player* player = Player::Instance.Get();
    isBlocking = player && player->isBlocking;
    // The fill shows the value the previous frame left, before it is brought back into range.
    if (fillImage && maxBlockTime > 0.0f) fillImage->SetFillAmount(timeRemaining / maxBlockTime);
    timeRemaining = StepGauge(timeRemaining, maxBlockTime, isBlocking, engine::Time::DeltaTime());
    if (blockText) blockText->text = isBlocking ? "Blocking!" : "";
}

}  // namespace velkaro
