#include "screens/LinkButton.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace velkaro {

void LinkButton::Start() {
    // Where the content gives no address there is no page to open: no button, rather than one
    // that leads nowhere.
    if (Address().empty()) return Object().SetActive(false);
    if (auto* button = Object().GetComponent<engine::Button>()) button->AddCall(this, clickName_, &LinkButton::OpenLink);
}

void LinkButton::OpenLink() { engine::Device::OpenURL(Address()); }

}  // namespace velkaro
