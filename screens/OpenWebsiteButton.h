#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Fields.h"

namespace velkaro {

// Placed on a button: a click opens `websiteURL` with the system.
class OpenWebsiteButton : public engine::Component {
public:
    std::string websiteURL;

    void Start() override;
    void OpenWebsite();
    static std::string CheckAddress(const nlohmann::json& value);

    static void Describe(engine::Fields<OpenWebsiteButton>& f) {
        f.Field("websiteURL", &OpenWebsiteButton::websiteURL, CheckAddress);
        f.Method("OpenWebsite", &OpenWebsiteButton::OpenWebsite);
    }
};

}  // namespace velkaro
