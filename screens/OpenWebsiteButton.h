#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/GameSettings.h"
#include "engine/data/Fields.h"
#include "engine/platform/LinkAddress.h"
#include "screens/LinkButton.h"

namespace velkaro {

// Placed on a button: a click opens `websiteURL` with the system, or the website's base address
// from the content's settings when none is given.
class OpenWebsiteButton : public LinkButton {
public:
    OpenWebsiteButton() : LinkButton("OpenWebsite") {}

    std::string websiteURL;

    void OpenWebsite() { OpenLink(); }
    // Only a web page or a mail: checked when the template loads.
    static std::string CheckAddress(const nlohmann::json& value) {
        return engine::LinkAddress::Problem(value.get<std::string>());
    }

    static void Describe(engine::Fields<OpenWebsiteButton>& f) {
        f.Field("websiteURL", &OpenWebsiteButton::websiteURL, CheckAddress);
        f.Method("OpenWebsite", &OpenWebsiteButton::OpenWebsite);
    }

protected:
    std::string Address() const override { return websiteURL.empty() ? GameSettings::Current().websiteBaseURL : websiteURL; }
};

}  // namespace velkaro
