#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/Math.h"

namespace engine {

template <class T>
class Fields;

// A text label, drawn centred in its element's rectangle.
class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 48;  // line height in pixels of the reference layout
    bool underline = false;  // a link's mark

    static void Describe(Fields<Text>& f);
};

}  // namespace engine
