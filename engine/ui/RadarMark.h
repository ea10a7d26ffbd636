#pragma once

#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Fields;

// How a tracked object shows on the radar: its marker's colour, so that kinds tell apart at a glance.
// A tracked object without one has the radar's own marker colour.
class RadarMark : public Component {
public:
    Color color{0.9f, 0.15f, 0.1f, 1};

    static void Describe(Fields<RadarMark>& f);
};

}  // namespace engine
