#pragma once

#include <string>
#include <utility>

#include "engine/scene/Component.h"

namespace velkaro {

// What the website, privacy and terms buttons share: on its first frame the component adds its
// click to the button on its own object, under the name of its method, so that a script presses it
// by name as it presses a handler bound in the template; the click opens its address with the
// system. Without an address (the content's settings give none) the button is not shown.
class LinkButton : public engine::Component {
public:
    void Start() override;
    void OpenLink();

protected:
    // `clickName`: the name of the derived class's bound method that opens the link.
    explicit LinkButton(std::string clickName) : clickName_(std::move(clickName)) {}
    virtual std::string Address() const = 0;

private:
    std::string clickName_;
};

}  // namespace velkaro
