/*
 * Finds the button that a press falls on and clicks it. Each query takes a fresh element list from
 * ScreenLayout, picks the top-most element that takes the pointer, then climbs from it to a
 * button. An element that takes the pointer but belongs to no button therefore hides the buttons
 * beneath it.
 */
#include "engine/ui/PointerDispatcher.h"

#include "engine/scene/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayout.h"

namespace engine {
namespace {

// An enabled button takes the pointer even with no image to show.
bool TakesPointer(const ScreenLayout::Element& e) {
    if (e.opacity <= 0) return false;
    if (auto* button = e.object->GetComponent<Button>(); button && button->Enabled()) return true;
    auto* image = e.object->GetComponent<Image>();
    return image && image->Enabled() && image->takesPointer && image->color.a > 0;
}

Button* OwningButton(GameObject* object) {
    // The climb starts at the object itself and stops at the nearest button, enabled or not.
    for (GameObject* o = object; o; o = o->Parent())
        if (auto* button = o->GetComponent<Button>()) return button;
    return nullptr;
}

// The top-most element under the point that takes the pointer; nullptr when none does.
const ScreenLayout::Element* TopAt(const std::vector<ScreenLayout::Element>& elements, Vector2 point) {
    // The list runs bottom first, so it is searched backwards.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->rect.Contains(point) && TakesPointer(*it)) return &*it;
    return nullptr;
}

}  // namespace

Button* PointerDispatcher::ButtonAt(const World& world, Vector2 point) {
    auto elements = ScreenLayout::Elements(world);
    const ScreenLayout::Element* top = TopAt(elements, point);
    return top ? OwningButton(top->object) : nullptr;
}

bool PointerDispatcher::Press(World& world, Vector2 point) {
    // The list must outlive `top`, which points into it.
    auto elements = ScreenLayout::Elements(world);
    const ScreenLayout::Element* top = TopAt(elements, point);
    Button* button = top ? OwningButton(top->object) : nullptr;
    if (!button) return false;
    // A button whose interaction is off gets no click but still uses up the press.
    if (top->interactable) button->Click();
    return true;
}

void PointerDispatcher::Dispatch(World& world) {
    Platform& platform = *world.GetServices().platform;
    // Each press lays the screen out again, so a later pointer meets whatever an earlier click
    // changed.
    for (const Pointer& p : platform.PointersDown())
        if (Press(world, p.position)) platform.ClaimPointer(p.id);
}

}  // namespace engine
