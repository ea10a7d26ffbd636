#pragma once

#include "engine/Component.h"

namespace engine {

// Gives every element under its object one opacity.
class CanvasGroup : public Component {
public:
    float alpha = 1;
};

}  // namespace engine
