#pragma once

#include <string>

#include "engine/Component.h"

namespace velkaro {

// What the website, privacy and terms buttons share: on its first frame the component adds its
// click to the button on its own object, and the click opens its address with the system.
class LinkButton : public engine::Component {
public:
    void Start() override;
    void OpenLink();

protected:
    virtual std::string Address() const = 0;
};

}  // namespace velkaro
