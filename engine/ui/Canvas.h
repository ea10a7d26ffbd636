#pragma once

#include "engine/Component.h"

namespace engine {

template <class T>
class Fields;

// A drawing surface: what lies under its object is drawn while the canvas is enabled.
class Canvas : public Component {
public:
    static void Describe(Fields<Canvas>& f);
};

}  // namespace engine
