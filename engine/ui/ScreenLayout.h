#pragma once

#include <vector>

#include "engine/ui/Rect.h"

namespace engine {

class GameObject;
class World;

// Where the screen's elements lie and how they stack: the one walk that drawing and pointing
// share. Screens are laid out in a 1080 × 1920 portrait reference layout that a window scales.
class ScreenLayout {
public:
    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 1920;
    static constexpr Rect Reference() { return {0, 0, kWidth, kHeight}; }

    struct Element {
        GameObject* object;
        Rect rect;
        float opacity;      // the product of the alphas of the canvas groups on it and above it
        bool interactable;  // no canvas group on it or above it turns interaction off
    };

    // Every element on screen, bottom first. The enabled canvases under no other canvas are
    // stacked by sorting order, then in hierarchy order; under each, its active objects depth
    // first, a parent before its children, later siblings over earlier ones. A disabled canvas
    // hides what lies under it.
    static std::vector<Element> Elements(const World& world);

    // Whether a button on screen can be clicked now whose nearest canvas is not a surface of play
    // (Canvas::holdsPointer): a menu is open and wants the pointer.
    static bool MenuOpen(const World& world);

    // The object's rectangle: a canvas under no other canvas covers the reference layout; an
    // element is placed in its parent's rectangle by its LayoutRect (filling it without one), in
    // the row its parent's layout group gives it, and moved by its local position (x right, y up).
    static Rect RectOf(const GameObject& object);
    // The same, given its parent's rectangle.
    static Rect Place(const GameObject& object, const Rect& parent);
};

}  // namespace engine
