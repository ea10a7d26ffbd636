#pragma once

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Fields;

// Gives every element under its object one opacity; when not interactable, no pointer clicks
// the buttons under it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;

    static void Describe(Fields<CanvasGroup>& f);
};

}  // namespace engine
