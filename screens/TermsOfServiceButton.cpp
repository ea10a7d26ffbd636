/*
 * Joins base address and path as they stand, adding no slash.
 */
#include "screens/TermsOfServiceButton.h"

#include "core/GameSettings.h"

namespace velkaro {

std::string TermsOfServiceButton::TermsAddress() { return GameSettings::Current().websiteBaseURL + "/terms-of-service"; }

}  // namespace velkaro
