/*
 * Has a click on the object's own button open websiteURL with the system, and checks an address
 * given as JSON.
 */
#include "screens/OpenWebsiteButton.h"

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/LinkAddress.h"
#include "engine/ui/Button.h"

namespace velkaro {

void OpenWebsiteButton::Start() {
    if (auto* button = Object().GetComponent<engine::Button>()) button->OnClick().Add(this, &OpenWebsiteButton::OpenWebsite);
}

std::string OpenWebsiteButton::CheckAddress(const nlohmann::json& value) {
    // A value that is not a JSON string makes get throw.
    return engine::LinkAddress::Problem(value.get<std::string>());
}

void OpenWebsiteButton::OpenWebsite() { engine::Device::OpenURL(websiteURL); }

}  // namespace velkaro
