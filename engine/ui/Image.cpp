/*
 * Keeps the fill amount within 0 to 1 and lists the picture's settings by name.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/data/Fields.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::Describe(Fields<Image>& f) {
    f.Field("sprite", &Image::sprite);
    f.Field("shape", &Image::shape);
    f.Field("color", &Image::color);
    // Goes through the setter because the amount is private and clamped: 1.5 is stored as 1.
    f.Property("fillAmount", &Image::SetFillAmount, Range::From(0, 1));
    f.Property<bool>("enabled", &Component::SetEnabled);
}

}  // namespace engine
