#pragma once

#include <string>

#include "engine/Fields.h"
#include "screens/LinkButton.h"

namespace velkaro {

// Placed on a button: a click opens `websiteURL` with the system.
class OpenWebsiteButton : public LinkButton {
public:
    OpenWebsiteButton() : LinkButton("OpenWebsite") {}

    std::string websiteURL;

    void OpenWebsite() { OpenLink(); }

    static void Describe(engine::Fields<OpenWebsiteButton>& f) {
        f.Field("websiteURL", &OpenWebsiteButton::websiteURL);
        f.Method("OpenWebsite", &OpenWebsiteButton::OpenWebsite);
    }

protected:
    std::string Address() const override { return websiteURL; }
};

}  // namespace velkaro
