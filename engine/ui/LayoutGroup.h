#pragma once

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Fields;

// Stacks its object's active children top to bottom, `spacing` apart, each `rowHeight` tall.
class LayoutGroup : public Component {
public:
    float spacing = 0;
    float rowHeight = 100;

    // Places the children now rather than before the next draw.
    void ForceRebuild();
    int RebuildCount() const { return rebuilds_; }

    static void Describe(Fields<LayoutGroup>& f);

private:
    int rebuilds_ = 0;
};

}  // namespace engine
