#pragma once

#include "engine/Math.h"

namespace engine {

// A rectangle on screen: x to the right, y downwards, from the top-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Left and top edges inside, right and bottom outside, so that touching rectangles share no point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr Vector2 Centre() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
