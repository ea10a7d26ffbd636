#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
};

}  // namespace engine
