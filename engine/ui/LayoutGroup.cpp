#include "engine/ui/LayoutGroup.h"

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

void LayoutGroup::ForceRebuild() {
    ++rebuilds_;
    // Rows go downwards from the group's origin; inactive children take no row.
    float y = 0;
    for (auto* child : Object().Children()) {
        if (!child->ActiveSelf()) continue;
        auto p = child->GetTransform().LocalPosition();
        child->GetTransform().SetLocalPosition({p.x, y, p.z});
        y -= rowHeight + spacing;
    }
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
    f.Field("spacing", &LayoutGroup::spacing, kPixelRange);
    f.Field("rowHeight", &LayoutGroup::rowHeight, Range::From(0, 10000));
}

}  // namespace engine
