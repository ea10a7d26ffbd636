#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace velkaro {

// Placed on a settings screen's button: its label says the setting and its value ("Master volume:
// 80%"), and a press (its handler is "Step" and the setting's key) steps the setting on, saves and
// applies it, and says the new value. A key's or controller button's setting instead waits for
// the next key or button to go down and binds that one (the back key leaves it as it was).
class SettingButton : public engine::Component {
public:
    std::string setting;  // a PlayerSettings key, checked when the template loads

    void Awake() override;
    void OnEnable() override { Show(); }
    void OnDisable() override;
    void Update() override;
    void Step();
    void Show();
    bool Waiting() const { return waiting_; }

    static void Describe(engine::Fields<SettingButton>& f);

private:
    void Say(const std::string& text);

    bool waiting_ = false;
};

}  // namespace velkaro
