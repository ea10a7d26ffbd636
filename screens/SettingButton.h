#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace velkaro {

// Placed on a settings screen's button: its label says the setting and its value ("Master volume:
// 80%"), and a press (its handler is "Step" and the setting's key) steps the setting on, saves and
// applies it.
class SettingButton : public engine::Component {
public:
    std::string setting;  // a PlayerSettings key, checked when the template loads

    void Awake() override;
    void OnEnable() override { Show(); }
    void Step();
    void Show();

    static void Describe(engine::Fields<SettingButton>& f);
};

}  // namespace velkaro
