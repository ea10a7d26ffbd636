#include "screens/TermsOfServiceButton.h"

#include "core/GameSettings.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace velkaro {

std::string TermsOfServiceButton::TermsAddress() { return GameSettings::Current().websiteBaseURL + "/terms-of-service"; }

void TermsOfServiceButton::Start() {
    if (auto* button = Object().GetComponent<engine::Button>())
        button->OnClick().Add(this, &TermsOfServiceButton::OpenTermsOfService);
}

void TermsOfServiceButton::OpenTermsOfService() { engine::Device::OpenURL(TermsAddress()); }

}  // namespace velkaro
