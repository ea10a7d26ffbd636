#pragma once

#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

// The reference layout scaled to fit a window's pixels, as large as it fits and centred, with bars
// where the window is not of its shape.
class ScreenFit {
public:
    ScreenFit(int outputWidth, int outputHeight);

    float Scale() const { return scale_; }
    // The layout's area in the output's pixels.
    Rect Area() const { return {offsetX_, offsetY_, width_ * scale_, height_ * scale_}; }
    Rect ToOutput(const Rect& layout) const;
    Vector2 ToOutput(Vector2 layout) const;
    Vector2 ToLayout(Vector2 output) const;

private:
    float width_, height_;
    float scale_;
    float offsetX_, offsetY_;
};

}  // namespace engine
