#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {

template <class T>
class Fields;

// Marks the tracked objects around the player on screen; shown while its object is active.
// Objects tagged with `trackedTag` are tracked as they appear, and dropped once destroyed.
class RadarOverlay : public Component {
public:
    std::string trackedTag = "Enemy";
    std::string centreTag = "Player";  // the object the markers are placed around
    float range = 20;

    // Room for the foes of a fight, made with the scene, so that one appearing in play costs nothing.
    RadarOverlay() { tracked_.reserve(16); }

    // Where a tracked object lies from the centre object, on the ground plane.
    struct Marker {
        GameObject* object;
        float bearing;   // degrees clockwise from the centre's forward axis, in (-180, 180]
        float distance;
    };

    void Track(Handle<GameObject> object);
    void Untrack(Handle<GameObject> object);
    std::vector<GameObject*> Tracked() const;
    // The tracked objects within range of the centre object; none without one.
    std::vector<Marker> Markers() const;
    void SetShown(bool shown) { Object().SetActive(shown); }
    bool Shown() const { return Object().ActiveInHierarchy(); }

    void Update() override;

    static void Describe(Fields<RadarOverlay>& f);

private:
    std::vector<Handle<GameObject>> tracked_;
    std::vector<Handle<GameObject>> untracked_;  // tagged objects the game asked to drop
    std::vector<GameObject*> roots_;             // the scan's, kept for its room
    std::uint64_t scannedAt_ = ~std::uint64_t{0};  // the world's tag changes at the last search
    std::string scannedTag_;
};

}  // namespace engine
