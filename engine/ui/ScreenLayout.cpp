/*
 * Flattens the canvases of a world into one list of elements, bottom first, each with its
 * rectangle, opacity and interaction state. Elements collects the outermost canvases, sorts them
 * and walks each, handing those three values down from parent to child, with Place working out
 * each child's rectangle. RectOf reaches a rectangle the other way, climbing to the canvas first,
 * and MenuOpen searches the finished list for a button.
 */
#include "engine/ui/ScreenLayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"

namespace engine {
namespace {

bool UnderCanvas(const GameObject& object) {
    for (const GameObject* p = object.Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// Needs a parent. Skips the same siblings that Walk skips, so hidden ones leave no gap: the third
// child, with the first inactive, is in row 1.
int RowOf(const GameObject& object) {
    int row = 0;
    for (const GameObject* sibling : object.Parent()->Children()) {
        if (sibling == &object) break;
        if (sibling->ActiveSelf() && !sibling->PendingDestroy()) ++row;
    }
    return row;
}

struct RootCanvas {
    GameObject* object;
    int sortingOrder;
};

void FindRootCanvases(GameObject& object, std::vector<RootCanvas>& out) {
    if (!object.ActiveSelf() || object.PendingDestroy()) return;
    // The search ends at the first canvas on each path, enabled or not: those nested below are
    // left to Walk, and a disabled one hides its whole subtree.
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (canvas->Enabled()) out.push_back({&object, canvas->sortingOrder});
        return;
    }
    for (GameObject* child : object.Children()) FindRootCanvases(*child, out);
}

void Walk(GameObject& object, const Rect& rect, float opacity, bool interactable, bool root,
          std::vector<ScreenLayout::Element>& out) {
    // An outermost canvas was already found enabled; a nested one is checked here and, when
    // disabled, takes its subtree with it.
    if (!root)
        if (auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->Enabled()) return;
    // Applied before the element is listed, so a group affects its own object as well as those
    // below. Alphas multiply: 0.5 inside 0.5 gives 0.25. Once interaction is off, no group further
    // down can turn it on again.
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        opacity *= std::clamp(group->alpha, 0.0f, 1.0f);
        interactable = interactable && group->interactable;
    }
    out.push_back({&object, rect, opacity, interactable});
    for (GameObject* child : object.Children())
        if (child->ActiveSelf() && !child->PendingDestroy())
            Walk(*child, ScreenLayout::Place(*child, rect), opacity, interactable, false, out);
}

}  // namespace

std::vector<ScreenLayout::Element> ScreenLayout::Elements(const World& world) {
    std::vector<RootCanvas> canvases;
    for (GameObject* root : world.RootObjects()) FindRootCanvases(*root, canvases);
    // Stable, so canvases of equal order keep their hierarchy order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const RootCanvas& a, const RootCanvas& b) { return a.sortingOrder < b.sortingOrder; });
    std::vector<Element> out;
    for (auto& c : canvases) Walk(*c.object, Reference(), 1, true, true, out);
    return out;
}

Rect ScreenLayout::RectOf(const GameObject& object) {
    // The climb ends at an outermost canvas or at an object without a parent.
    if (!object.Parent() || (object.GetComponent<Canvas>() && !UnderCanvas(object))) return Reference();
    return Place(object, RectOf(*object.Parent()));
}

Rect ScreenLayout::Place(const GameObject& object, const Rect& parent) {
    if (object.GetComponent<Canvas>() && !UnderCanvas(object)) return Reference();
    const auto* layout = object.GetComponent<LayoutRect>();
    Rect rect = layout ? layout->Place(parent) : parent;
    Vector3 shift = object.GetTransform().LocalPosition();
    const auto* group = object.Parent() ? object.Parent()->GetComponent<LayoutGroup>() : nullptr;
    // With rows 100 tall and 10 apart, row 2 starts 220 below the parent's top.
    if (group && group->Enabled()) {
        // The group decides the row; the element keeps its own width within it.
        rect.y = parent.y + static_cast<float>(RowOf(object)) * (group->rowHeight + group->spacing);
        rect.height = group->rowHeight;
        // ForceRebuild writes the row into the local position as well; adding that here would move
        // the element twice.
        shift.y = 0;
    }
    rect.x += shift.x;
    // Local y points up and screen y down, hence the subtraction.
    rect.y -= shift.y;
    return rect;
}

bool ScreenLayout::MenuOpen(const World& world) {
    for (const Element& e : Elements(world)) {
        if (e.opacity <= 0 || !e.interactable) continue;
        const auto* button = e.object->GetComponent<Button>();
        if (!button || !button->Enabled() || !button->Usable()) continue;
        // The button's own canvas decides: a screen of play nested in the screens' container holds
        // the pointer whatever the container says.
        const Canvas* surface = nullptr;
        // Starts at the button's own object, so a canvas on it counts as the nearest.
        for (const GameObject* o = e.object; o && !surface; o = o->Parent()) surface = o->GetComponent<Canvas>();
        if (!surface || !surface->holdsPointer) return true;
    }
    return false;
}

}  // namespace engine
