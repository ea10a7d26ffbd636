#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "screens/LinkButton.h"

namespace velkaro {

// Placed on a button: a click opens the website's terms page, which also covers privacy; there
// is no separate privacy page.
class PrivacyPolicyButton : public LinkButton {
public:
    PrivacyPolicyButton() : LinkButton("OpenPrivacyPolicy") {}

    // The terms button's address: the website's base address followed by "/terms-of-service".
    static std::string PrivacyPolicyAddress();

    void OpenPrivacyPolicy() { OpenLink(); }

    static void Describe(engine::Fields<PrivacyPolicyButton>& f) {
        f.Method("OpenPrivacyPolicy", &PrivacyPolicyButton::OpenPrivacyPolicy);
    }

protected:
    std::string Address() const override { return PrivacyPolicyAddress(); }
};

}  // namespace velkaro
