/*
 * Applies one usable flag to the label and, inverted, to the listed objects; Start reads it from
 * the button once, so a later change of the button needs another ShowAsActive call.
 */
#include "screens/ButtonStateHandler.h"

#include "engine/ui/Button.h"
#include "engine/data/Fields.h"

namespace velkaro {

void ButtonStateHandler::Describe(engine::Fields<ButtonStateHandler>& f) {
    f.Field("buttonData", &ButtonStateHandler::buttonData);
    f.Field("toggleObjs", &ButtonStateHandler::toggleObjs);
}

void ButtonStateHandler::Start() {
    if (auto* button = Object().GetComponent<engine::Button>()) ShowAsActive(button->interactable);
}

void ButtonStateHandler::ShowAsActive(bool active) {
    buttonData.ShowAsActive(active);
    for (auto& obj : toggleObjs)
        if (obj) obj->SetActive(!active);
}

}  // namespace velkaro
