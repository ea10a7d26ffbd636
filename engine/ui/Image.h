#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A picture on screen, drawn up to its fill amount.
class Image : public Component {
public:
    std::string sprite;  // the picture's asset name
    Color color{1, 1, 1, 1};

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

private:
    float fillAmount_ = 1;
};

}  // namespace engine
