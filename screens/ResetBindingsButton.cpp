/*
 * Restores the bindings, refreshes each setting button under the object's root, and speaks a
 * confirmation if there is a speech service.
 */
#include "screens/ResetBindingsButton.h"

#include <functional>

#include "core/PlayerSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/Services.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Button.h"
#include "screens/SettingButton.h"

namespace velkaro {

void ResetBindingsButton::Awake() {
    if (auto* button = Object().GetComponent<engine::Button>()) button->AddCall(this, "ResetBindings", &ResetBindingsButton::Reset);
}

void ResetBindingsButton::Reset() {
    PlayerSettings::ResetBindings();
    // Named and captured by reference so that the lambda can call itself for each child; it is
    // used only within this call.
    std::function<void(engine::GameObject&)> show = [&show](engine::GameObject& o) {
        if (auto* b = o.GetComponent<SettingButton>()) b->Show();
        for (auto* child : o.Children()) show(*child);
    };
    show(*Object().Root());
    if (auto& speech = GetWorld().GetServices().speech) speech->Speak("Keys and buttons are back to their defaults", true);
}

}  // namespace velkaro
