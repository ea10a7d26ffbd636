#pragma once

#include "engine/Component.h"

namespace engine {

template <class T>
class Fields;

// Gives every element under its object one opacity.
class CanvasGroup : public Component {
public:
    float alpha = 1;

    static void Describe(Fields<CanvasGroup>& f);
};

}  // namespace engine
