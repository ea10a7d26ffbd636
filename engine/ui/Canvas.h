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
    // A surface of play, not a menu: its buttons leave the mouse to the head it turns.
    bool holdsPointer = false;

    static void Describe(Fields<Canvas>& f);
};

}  // namespace engine
