#pragma once

#include "engine/Math.h"

namespace engine {

class Button;
class World;

// Turns a press at a point of the reference layout into the click a script's press makes. What
// takes the pointer is the top-most element under the point that shows an enabled image or
// carries an enabled button, and is not wholly faded out; texts let it through. The press belongs
// to that element's button, its own or its nearest ancestor's.
class PointerDispatcher {
public:
    // The button that the top-most element under the point belongs to; nullptr when that element
    // belongs to none, or nothing there takes the pointer.
    static Button* ButtonAt(const World& world, Vector2 point);
    // Clicks the button at the point when it is usable and no canvas group above it turns
    // interaction off. Returns whether the point fell on a button at all, usable or not, so that
    // the press is no touch.
    static bool Press(World& world, Vector2 point);
    // Presses at every pointer that went down on the world's platform in this frame, claiming those
    // that fell on a button.
    static void Dispatch(World& world);
};

}  // namespace engine
