/*
 * Returns the terms button's address, so both links follow one definition.
 */
#include "screens/PrivacyPolicyButton.h"

#include "screens/TermsOfServiceButton.h"

namespace velkaro {

std::string PrivacyPolicyButton::PrivacyPolicyAddress() { return TermsOfServiceButton::TermsAddress(); }

}  // namespace velkaro
