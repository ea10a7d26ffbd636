/*
 * Maps between the reference layout and a window's pixels with one scale and one centring offset,
 * both set once in the constructor, so that ToLayout undoes ToOutput.
 */
#include "engine/sdl/ScreenFit.h"

#include <algorithm>

#include "engine/ui/ScreenLayout.h"

namespace engine {

ScreenFit::ScreenFit(int outputWidth, int outputHeight)
    : width_(ScreenLayout::kWidth), height_(ScreenLayout::kHeight) {
    // A side of zero or less counts as one pixel, which keeps ToLayout from dividing by zero.
    float w = static_cast<float>(std::max(outputWidth, 1));
    float h = static_cast<float>(std::max(outputHeight, 1));
    scale_ = std::min(w / width_, h / height_);
    offsetX_ = (w - width_ * scale_) / 2;
    offsetY_ = (h - height_ * scale_) / 2;
}

Rect ScreenFit::ToOutput(const Rect& layout) const {
    return {offsetX_ + layout.x * scale_, offsetY_ + layout.y * scale_, layout.width * scale_, layout.height * scale_};
}

Vector2 ScreenFit::ToOutput(Vector2 layout) const { return {offsetX_ + layout.x * scale_, offsetY_ + layout.y * scale_}; }

Vector2 ScreenFit::ToLayout(Vector2 output) const {
    return {(output.x - offsetX_) / scale_, (output.y - offsetY_) / scale_};
}

}  // namespace engine
