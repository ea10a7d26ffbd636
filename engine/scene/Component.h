#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace engine {

namespace detail {
class Scheduler;
struct Task;
}  // namespace detail
class GameObject;
class World;

// A behaviour or piece of data on a scene object. The hooks below are called by the frame loop
// (World.cpp holds the order of a frame); each does nothing unless a component overrides it.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // When the component is created on an active object, or when its object first becomes active.
    virtual void Awake() {}
    // Each time it becomes enabled on an active object, right after Awake the first time.
    virtual void OnEnable() {}
    // Before its first per-frame step: on the first frame that begins with it enabled and active.
    virtual void Start() {}
    // Every frame, while enabled and active, once started. A kind made through AddComponent or the
    // type registry that keeps this empty one is left out of the frame's pass.
    virtual void Update() {}
    // Every physics step, while enabled and active, once started; left out like Update.
    virtual void FixedUpdate() {}
    // Each time it stops being enabled and active, and before it is destroyed.
    virtual void OnDisable() {}
    // When it is destroyed, if it ever woke.
    virtual void OnDestroy() {}
    // The app goes to the background (true) or returns from it (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

    GameObject& Object() const { return *object_; }
    World& GetWorld() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once up to its first wait. Routines end
    // when this component is destroyed or its object deactivated. Refused (with an error in the log)
    // while the object is inactive.
    RoutineRef StartRoutine(Routine routine);
    void StopRoutine(const RoutineRef& routine);
    void StopAllRoutines();

    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }
    // The registered type name (for templates and the log); empty for unregistered kinds.
    const std::string& TypeName() const { return typeName_; }

private:
    friend class GameObject;
    friend class World;
    friend class TypeRegistry;  // names what it creates
    friend class detail::Scheduler;

    // It stops being enabled and active: OnDisable if OnEnable ran, and its routines end.
    void Deactivate();
    // Its destruction completes, once: OnDestroy if it ever woke, and handles to it read as none.
    void Retire();
    // Notes which of the per-frame steps kind T has of its own, so that the frame walks only those
    // components that do something in a pass. A kind not noted is walked in both.
    template <class T>
    void NoteSteps() {
        updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        fixedUpdates_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    }

    GameObject* object_ = nullptr;
    std::shared_ptr<detail::Life> life_;
    std::string typeName_;
    std::vector<detail::Task*> routines_;  // started and not yet ended; kept by the scheduler
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
    bool pendingDestroy_ = false;
    bool updates_ = true;       // its kind has an Update of its own
    bool fixedUpdates_ = true;  // its kind has a FixedUpdate of its own
    bool updating_ = false;     // in the world's list of the components updated each frame
    bool fixedStepping_ = false;  // in the world's list of those stepped each physics step
    std::uint64_t order_ = 0;  // its place in creation order
};

}  // namespace engine
