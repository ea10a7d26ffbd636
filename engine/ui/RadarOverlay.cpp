/*
 * Keeps two lists of handles, tracked and dropped objects, and turns the first into bearings and
 * distances around a centre object. Update searches the hierarchy for the tracked tag and adds
 * what is in neither list; Track and Untrack move an object from one list to the other, so it is
 * never in both. Markers works out its positions afresh on each call.
 */
#include "engine/ui/RadarOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Compares live pointers, so `o` must not be null: a dead handle would match it.
bool Contains(const std::vector<Handle<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](auto& h) { return h.Get() == o; });
}

void DropDead(std::vector<Handle<GameObject>>& list) {
    std::erase_if(list, [](auto& h) { return !h; });
}

template <class F>
void ForEachObject(GameObject* o, F&& f) {
    f(o);
    for (auto* child : o->Children()) ForEachObject(child, f);
}

}  // namespace

void RadarOverlay::Track(Handle<GameObject> object) {
    GameObject* o = object.Get();
    if (!o) return;
    std::erase_if(untracked_, [o](auto& h) { return h.Get() == o; });
    if (!Contains(tracked_, o)) tracked_.push_back(object);
}

void RadarOverlay::Untrack(Handle<GameObject> object) {
    GameObject* o = object.Get();
    if (!o) return;
    std::erase_if(tracked_, [o](auto& h) { return h.Get() == o; });
    // Remembered so that the next search by tag does not add it straight back.
    if (!Contains(untracked_, o)) untracked_.push_back(object);
}

std::vector<GameObject*> RadarOverlay::Tracked() const {
    std::vector<GameObject*> out;
    for (auto& h : tracked_)
        if (auto* o = h.Get()) out.push_back(o);
    return out;
}

std::vector<RadarOverlay::Marker> RadarOverlay::Markers() const {
    std::vector<Marker> out;
    GameObject* centre = nullptr;
    for (auto* root : GetWorld().RootObjects()) {
        // The first active match in depth-first order wins; later ones in the same tree are passed
        // over.
        ForEachObject(root, [&](GameObject* o) {
            if (!centre && o->Tag() == centreTag && o->ActiveInHierarchy()) centre = o;
        });
        if (centre) break;
    }
    if (!centre) return out;
    const auto& ct = centre->GetTransform();
    Vector3 forward = ct.Forward();
    // Measured from +z towards +x: a forward of (1, 0, 0) gives 90 degrees.
    float heading = std::atan2(forward.x, forward.z);
    for (auto& h : tracked_) {
        GameObject* o = h.Get();
        if (!o || o == centre || !o->ActiveInHierarchy()) continue;
        Vector3 d = o->GetTransform().Position() - ct.Position();
        // Height is dropped before measuring, so it counts neither towards range nor bearing.
        d.y = 0;
        float distance = d.Magnitude();
        if (distance > range) continue;
        // The difference can leave (-180, 180] and is wrapped back: an object at -170 with a
        // heading of 170 gives -340, then 20. At distance 0 there is no direction, so 0 is used.
        float bearing = distance > 0 ? (std::atan2(d.x, d.z) - heading) * 180.0f / 3.14159265f : 0.0f;
        while (bearing > 180) bearing -= 360;
        while (bearing <= -180) bearing += 360;
        out.push_back({o, bearing, distance});
    }
    return out;
}

void RadarOverlay::Update() {
    DropDead(tracked_);
    DropDead(untracked_);
    if (trackedTag.empty()) return;
    // Only a new object or a new tag can bring a tagged object the last search did not find.
    const std::uint64_t changes = GetWorld().TagChanges();
    if (changes == scannedAt_ && trackedTag == scannedTag_) return;
    scannedAt_ = changes;
    scannedTag_ = trackedTag;
    GetWorld().RootObjects(roots_);
    for (auto* root : roots_)
        ForEachObject(root, [&](GameObject* o) {
            // Inactive objects are added too; Markers leaves them out until they are active.
            if (o->Tag() == trackedTag && !o->PendingDestroy() && !Contains(tracked_, o) && !Contains(untracked_, o))
                tracked_.push_back(o);
        });
}

void RadarOverlay::Describe(Fields<RadarOverlay>& f) {
    f.Field("trackedTag", &RadarOverlay::trackedTag);
    f.Field("centreTag", &RadarOverlay::centreTag);
    f.Field("range", &RadarOverlay::range, Range::Above(0, 1000));
}

}  // namespace engine
