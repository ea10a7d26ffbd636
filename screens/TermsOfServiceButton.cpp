/*
 * Builds the terms page's link from the configured base address, or an empty string without one.
 */
#include "screens/TermsOfServiceButton.h"

#include "core/GameSettings.h"

namespace velkaro {

std::string TermsOfServiceButton::TermsAddress() {
    const std::string& base = GameSettings::Current().websiteBaseURL;
    return base.empty() ? std::string() : base + "/terms-of-service";
}

}  // namespace velkaro
