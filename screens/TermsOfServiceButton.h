#pragma once

#include <string>

#include "engine/data/Fields.h"
#include "screens/LinkButton.h"

namespace velkaro {

// Placed on a button: a click opens the website's terms page.
class TermsOfServiceButton : public LinkButton {
public:
    TermsOfServiceButton() : LinkButton("OpenTermsOfService") {}

    // The website's base address (a setting) followed by "/terms-of-service".
    static std::string TermsAddress();

    void OpenTermsOfService() { OpenLink(); }

    static void Describe(engine::Fields<TermsOfServiceButton>& f) {
        f.Method("OpenTermsOfService", &TermsOfServiceButton::OpenTermsOfService);
    }

protected:
    std::string Address() const override { return TermsAddress(); }
};

}  // namespace velkaro
