/*
 * Lists the canvas's settings by name, holding the sorting order within -32768 to 32767; the
 * enabled switch goes through its setter.
 */
#include "engine/ui/Canvas.h"

#include "engine/data/Fields.h"

namespace engine {

void Canvas::Describe(Fields<Canvas>& f) {
    f.Field("sortingOrder", &Canvas::sortingOrder, Range::From(-32768, 32767));
    f.Field("holdsPointer", &Canvas::holdsPointer);
    f.Property<bool>("enabled", &Component::SetEnabled);
}

}  // namespace engine
