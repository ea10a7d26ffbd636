#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace engine {

// Marks the tracked objects around the player on screen; shown while its object is active.
// Objects tagged with `trackedTag` are tracked as they appear, and dropped once destroyed.
class RadarOverlay : public Component {
public:
    std::string trackedTag = "Enemy";
    float range = 20;

    void Track(GameObject* object);
    void Untrack(GameObject* object);
    std::vector<GameObject*> Tracked() const;
    void SetShown(bool shown) { Object().SetActive(shown); }
    bool Shown() const { return Object().ActiveInHierarchy(); }

    void Update() override;

private:
    std::vector<Handle<GameObject>> tracked_;
};

}  // namespace engine
