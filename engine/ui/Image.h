#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/Math.h"

namespace engine {

template <class T>
class Fields;

// A picture on screen, drawn up to its fill amount.
class Image : public Component {
public:
    std::string sprite;  // the picture's asset name
    Color color{1, 1, 1, 1};
    // What a window draws in the picture's place, in its colour: "" a rectangle, or one of the
    // symbols "heart", "cross", "back" (an arrow pointing left), "lock", "disc".
    std::string shape;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

    static void Describe(Fields<Image>& f);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
