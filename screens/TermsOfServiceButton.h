#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Fields.h"

namespace velkaro {

// Placed on a button: a click opens the website's terms page.
class TermsOfServiceButton : public engine::Component {
public:
    // The website's base address (a setting) followed by "/terms-of-service".
    static std::string TermsAddress();

    void Start() override;
    void OpenTermsOfService();

    static void Describe(engine::Fields<TermsOfServiceButton>& f) {
        f.Method("OpenTermsOfService", &TermsOfServiceButton::OpenTermsOfService);
    }
};

}  // namespace velkaro
