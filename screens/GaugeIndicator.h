#pragma once

#include "combat/Gauge.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velkaro {

// Shows the gauge on its object: the image filled by what is left, and while the player blocks or
// ducks (the gauge's action), the text says so and the icon, if any, shows. The block and the duck
// indicator are this one screen, each its own class for its Instance.
template <class T>
class GaugeIndicator : public Menu<T> {
public:
    bool inUse = false;
    engine::Handle<Gauge> gauge;
    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::Text> stateText;
    engine::Handle<engine::GameObject> icon;  // may be absent

    void Start() override {
        gauge = this->Object().template GetComponent<Gauge>();
        fillImage = this->Object().template GetComponent<engine::Image>();
        stateText = this->Object().template GetComponentInChildren<engine::Text>();
    }

    void Update() override {
        const Gauge* meter = gauge.Get();
        inUse = meter && meter->InUse();
        // The gauge steps after this, so the fill shows the value the previous frame left.
        if (fillImage && meter && meter->capacity > 0.0f) fillImage->SetFillAmount(meter->timeRemaining / meter->capacity);
        if (stateText) stateText->text = !inUse ? "" : meter->action == Gauge::Action::Block ? "Blocking!" : "Ducking!";
        if (icon) icon->SetActive(inUse);
    }

protected:
    // For T's Describe, where Fields is complete.
    template <class F>
    static void DescribeGauge(F& f) {
        f.template Inherit<MenuBase>();
        f.Field("icon", static_cast<engine::Handle<engine::GameObject> T::*>(&GaugeIndicator::icon));
    }
};

}  // namespace velkaro
