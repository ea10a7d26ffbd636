/*
 * Lists the group's settings by name, with alpha declared as a fraction from 0 to 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/data/Fields.h"

namespace engine {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha, Range::From(0, 1));
    f.Field("interactable", &CanvasGroup::interactable);
}

}  // namespace engine
