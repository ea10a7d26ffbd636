#pragma once

#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/Menu.h"

namespace velkaro {

// The first screen: holds, fades to black, then hands over to StartUI, which fades in from black.
class SplashUI : public Menu<SplashUI> {
public:
    engine::Handle<engine::CanvasGroup> faderObj;  // the overlay that fades in and out
    engine::Handle<engine::GameObject> startUIObj;  // shown while the overlay is opaque

    void Start() override;
    // Enter or Space goes straight to the start screen.
    void Update() override;
    engine::Routine FadeSplash();

    static void Describe(engine::Fields<SplashUI>& f);

private:
    void ShowStart();

    bool done_ = false;
};

}  // namespace velkaro
