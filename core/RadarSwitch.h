#pragma once

#include "engine/scene/Component.h"

namespace velkaro {

// What the main mode needs of the radar toggle (a widget of the screens): showing or hiding the
// radar. The main mode takes the first one in the scene when it is created.
class RadarSwitch : public engine::Component {
public:
    virtual void ShowRadar(bool show) = 0;
};

}  // namespace velkaro
