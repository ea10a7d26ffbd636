/*
 * Works out an element's rectangle from its parent's, and lists the four corner settings by name.
 */
#include "engine/ui/LayoutRect.h"

#include <algorithm>

#include "engine/data/Fields.h"

namespace engine {

Rect LayoutRect::Place(const Rect& parent) const {
    // With a parent 1080 wide at x 0, anchors 0.5 to 1 and offsets 20 and -20, left is 540 + 20 =
    // 560, right is 1080 - 20 = 1060, and the width is 500.
    float left = parent.x + parent.width * anchorMin.x + offsetMin.x;
    float top = parent.y + parent.height * anchorMin.y + offsetMin.y;
    float right = parent.x + parent.width * anchorMax.x + offsetMax.x;
    float bottom = parent.y + parent.height * anchorMax.y + offsetMax.y;
    // Corners that cross give an empty rectangle where they meet, never a negative size.
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

void LayoutRect::Describe(Fields<LayoutRect>& f) {
    f.Field("anchorMin", &LayoutRect::anchorMin, Range::From(0, 1));
    f.Field("anchorMax", &LayoutRect::anchorMax, Range::From(0, 1));
    f.Field("offsetMin", &LayoutRect::offsetMin, kPixelRange);
    f.Field("offsetMax", &LayoutRect::offsetMax, kPixelRange);
}

}  // namespace engine
