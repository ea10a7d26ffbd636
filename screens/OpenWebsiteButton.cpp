#include "screens/OpenWebsiteButton.h"

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace velkaro {

void OpenWebsiteButton::Start() {
    if (auto* button = Object().GetComponent<engine::Button>()) button->OnClick().Add(this, &OpenWebsiteButton::OpenWebsite);
}

void OpenWebsiteButton::OpenWebsite() { engine::Device::OpenURL(websiteURL); }

}  // namespace velkaro
