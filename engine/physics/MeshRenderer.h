#pragma once

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Fields;

// Draws its object's mesh while enabled. Headless, it only keeps the switch.
class MeshRenderer : public Component {
public:
    static void Describe(Fields<MeshRenderer>& f);
};

}  // namespace engine
