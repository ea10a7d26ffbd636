#pragma once

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Fields;

// A drawing surface: what lies under its object is drawn while the canvas is enabled. Canvases
// under no other canvas stack by sorting order, the higher over the lower.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    static void Describe(Fields<Canvas>& f);
};

}  // namespace engine
