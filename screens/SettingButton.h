#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "menus/Adjustable.h"

namespace velkaro {

// Placed on a settings screen's button: its label says the setting and its value ("Master volume:
// 80%"), and a press (its handler is "Step" and the setting's key) steps the setting on, saves and
// applies it, and says the new value. A key's or controller button's setting instead waits for
// the next key or button to go down and binds that one (the back key leaves it as it was; one that
// another action, the focus or the back key has is refused, with why). Left and Right, while it has
// the focus, lower and raise its value. A value that would leave the player hearing nothing is
// asked about first, at full volume, and taken only on a second press.
class SettingButton : public engine::Component, public Adjustable {
public:
    std::string setting;  // a PlayerSettings key, checked when the template loads

    void Awake() override;
    void OnEnable() override { Show(); }
    void OnDisable() override;
    void Update() override;
    void Step();
    void Adjust(int direction) override;
    void Show();
    bool Waiting() const { return waiting_; }

    static void Describe(engine::Fields<SettingButton>& f);

private:
    void Say(const std::string& text);
    void Change(int value);
    void CancelConfirm();

    bool waiting_ = false;
    bool confirming_ = false;
    int pending_ = 0;  // the value asked about
};

}  // namespace velkaro
