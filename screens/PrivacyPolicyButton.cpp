#include "screens/PrivacyPolicyButton.h"

#include "core/GameSettings.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace velkaro {

std::string PrivacyPolicyButton::PrivacyPolicyAddress() {
    return GameSettings::Current().websiteBaseURL + "/terms-of-service";
}

void PrivacyPolicyButton::Start() {
    if (auto* button = Object().GetComponent<engine::Button>())
        button->OnClick().Add(this, &PrivacyPolicyButton::OpenPrivacyPolicy);
}

void PrivacyPolicyButton::OpenPrivacyPolicy() { engine::Device::OpenURL(PrivacyPolicyAddress()); }

}  // namespace velkaro
