#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

template <class T>
class Fields;

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};

    static void Describe(Fields<Text>& f);
};

}  // namespace engine
