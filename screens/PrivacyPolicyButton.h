#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Fields.h"

namespace velkaro {

// Placed on a button: a click opens the website's terms page, which also covers privacy; there
// is no separate privacy page.
class PrivacyPolicyButton : public engine::Component {
public:
    // The website's base address (a setting) followed by "/terms-of-service".
    static std::string PrivacyPolicyAddress();

    void Start() override;
    void OpenPrivacyPolicy();

    static void Describe(engine::Fields<PrivacyPolicyButton>& f) {
        f.Method("OpenPrivacyPolicy", &PrivacyPolicyButton::OpenPrivacyPolicy);
    }
};

}  // namespace velkaro
