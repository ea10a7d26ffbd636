#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/detail/StepList.h"

namespace engine {

namespace detail {
class Scheduler;
}
class SceneManager;
struct Services;

struct WorldOptions {
    double fixedDeltaTime = 0.02;  // length of a physics step, in game time
    // A frame longer than this many steps drops the rest, so one huge frame can't stall the game.
    int maxFixedStepsPerFrame = 50;
};

// The running game: it owns every scene object, keeps time, and runs frames. One world exists at a
// time (making a second one throws); engine services reach it through World::Current().
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // --- objects -------------------------------------------------------------------------------
    // A new active object, in the current scene (or under `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Marks an object, with its children, or a component, for destruction at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps an object's root, with everything under it, through later scene loads.
    void MarkSurvivesSceneLoad(GameObject* object);

    // The first active object of that name, roots first in creation order, then their descendants.
    GameObject* Find(std::string_view name) const;
    // Any object of that name, active or not.
    GameObject* FindIncludingInactive(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // Calls `f` with each, as FindObjectsOfType lists them, without making the list: a search made
    // every frame (a ray's) allocates nothing. `f` must make and destroy nothing.
    template <class T, class F>
    void ForEachObjectOfType(F&& f, bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) f(t);
        }
    }
    std::vector<GameObject*> RootObjects() const;
    // The same into `roots`, whose room is kept from one call to the next.
    void RootObjects(std::vector<GameObject*>& roots) const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // Counts every object made and every tag set: a search by tag need not be made again while it
    // stands still.
    std::uint64_t TagChanges() const { return tagChanges_; }
    void NoteTagChange() { ++tagChanges_; }
    // Counts every change to what the hierarchy holds and which of it is live: an object made,
    // renamed, moved among its siblings or to another parent, switched on or off, marked for
    // destruction or destroyed, and a component added, enabled, disabled, marked or destroyed. What
    // is found by walking the objects need not be looked for again while it stands still.
    std::uint64_t HierarchyChanges() const { return hierarchyChanges_; }

    // --- frames --------------------------------------------------------------------------------
    // Runs one frame that lasts `dt` seconds of unscaled time, as the frame loop orders it
    // (engine/FrameLoop.h): the world's steps below, with the devices' between them.
    void Step(double dt);
    // The world's steps of a frame, for the frame loop. BeginFrame advances time by `dt`;
    // StepObjects runs the first-frame calls, the physics steps, the per-frame steps, the routines,
    // the destruction of what was marked and a requested scene load.
    void BeginFrame(double dt);
    void RaiseInputRead();
    void StepObjects();
    void RaiseLateInput();
    void RaisePresent();
    // Raised in every frame once input has been read, before the first-frame calls; the headless
    // script runs its commands here.
    EventSink<>& InputRead() { return inputRead_; }
    // Raised once the frame's steps, routines and scene load are done, just before the audio sync:
    // input newer than the frame's (a head pose) is applied here, so that the ear hears it at once.
    EventSink<>& LateInput() { return lateInput_; }
    // Raised last in every frame: a renderer draws and presents here.
    EventSink<>& Present() { return present_; }
    // The app goes to the background (true) or returns (false): every awake component hears it, and
    // the sound stops and comes back (the frame loop's part, engine/FrameLoop.h).
    void NotifyApplicationPause(bool paused);
    // Every awake component hears it; for the frame loop.
    void TellComponentsOfPause(bool paused);

    // --- time ----------------------------------------------------------------------------------
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    double DeltaTime() const { return deltaTime_ * timeScale_; }
    double UnscaledDeltaTime() const { return deltaTime_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale);
    double FixedDeltaTime() const { return options_.fixedDeltaTime; }
    // The number of the frame under way: 0 for the first one.
    std::uint64_t FrameCount() const { return frame_; }
    // The number the next frame to begin will have: 0 before the first one.
    std::uint64_t NextFrameNumber() const { return started_ ? frame_ + 1 : 0; }
    bool InFrame() const { return inFrame_; }

    SceneManager& Scenes() { return *scenes_; }
    Services& GetServices() { return *services_; }
    detail::Scheduler& Routines() { return *scheduler_; }

    // --- used by the engine ----------------------------------------------------------------------
    // Builds an object whose components wake only when Wake is called (template instancing).
    GameObject* CreateUnawoken(std::string name, GameObject* parent);
    // Wakes and enables what an unawoken object holds, if it is active in the hierarchy.
    void Wake(GameObject* object);
    // Destroys everything marked, now. Runs at the end of every frame.
    void DestroyMarked();
    // Destroys every object that does not survive scene loads; for the scene manager.
    void UnloadSceneObjects();
    void SetCurrentSceneId(int id) { sceneId_ = id; }

private:
    friend class GameObject;
    friend class Component;

    void RegisterComponent(Component* c);
    void NoteHierarchyChange() { ++hierarchyChanges_; }
    // A started component's enabled, active or marked state changed: it joins or leaves the
    // components stepped each frame.
    void Reconsider(Component* c);
    // Its destruction completed: no list holds it any longer.
    void Unlist(Component* c);
    // Tears down `top` with its subtree, which it appends to `doomed`; freeing is left to the caller.
    void DestroyNow(GameObject* top, std::vector<GameObject*>& doomed);

    WorldOptions options_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, in creation order
    std::vector<Component*> components_;                 // every component, in creation order
    struct DestroyLists {
        std::vector<GameObject*> trimmed, tops, doomed, parents;
        std::vector<std::unique_ptr<GameObject>> graveyard;
        void Clear() {
            trimmed.clear();
            tops.clear();
            doomed.clear();
            parents.clear();
        }
    };
    DestroyLists destroyLists_;
    bool destroying_ = false;
    detail::StepList unstarted_;  // not started yet, in creation order
    // Started, and enabled and active when they joined, of the kinds that have the step.
    detail::StepList updating_;
    detail::StepList fixedStepping_;
    std::uint64_t componentsMade_ = 0;
    std::unique_ptr<detail::Scheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Services> services_;
    Event<World> inputRead_;
    Event<World> lateInput_;
    Event<World> present_;

    double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, timeScale_ = 1;
    // Time is a base plus whole equal frames, rebased when the scale or the frame's length changes.
    double scaledBase_ = 0, unscaledBase_ = 0;
    std::uint64_t framesSinceScale_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t tagChanges_ = 0;
    std::uint64_t hierarchyChanges_ = 0;
    bool started_ = false;
    bool inFrame_ = false;
    bool anyMarked_ = false;
    double fixedAccumulator_ = 0;
    int sceneId_ = 1;
};

}  // namespace engine
