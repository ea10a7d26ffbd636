#pragma once

#include "engine/scene/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

template <class T>
class Fields;

// Where a screen element sits in its parent's rectangle. The anchors are fractions of the parent's
// width and height from its top-left corner; the offsets move the rectangle's top-left and
// bottom-right corners from their anchors, in pixels of the 1080 × 1920 reference layout. The
// defaults fill the parent, so an element without one covers what its parent covers.
class LayoutRect : public Component {
public:
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    Vector2 offsetMin{0, 0};
    Vector2 offsetMax{0, 0};

    // The rectangle these give within `parent`.
    Rect Place(const Rect& parent) const;

    static void Describe(Fields<LayoutRect>& f);
};

}  // namespace engine
