#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/AudioDevice.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"
#include "engine/wearable/WearableDevice.h"
#include "engine/detail/Scheduler.h"
#include "engine/ui/PointerDispatcher.h"

namespace engine {
namespace {
World* current = nullptr;
}

World::World(WorldOptions options)
    : options_(options),
      scheduler_(std::make_unique<detail::Scheduler>(*this)),
      scenes_(std::make_unique<SceneManager>(*this)),
      services_(std::make_unique<Services>()) {
    assert(!current && "one world at a time");
    current = this;
}

World::~World() {
    // Tear down without callbacks into game code that may already be gone: routines first, then
    // objects, children before parents.
    scheduler_.reset();
    for (auto& o : objects_) o->pendingDestroy_ = true;
    components_.clear();
    while (!objects_.empty()) objects_.pop_back();
    services_.reset();
    current = nullptr;
}

World& World::Current() {
    assert(current && "no world is running");
    return *current;
}

bool World::HasCurrent() { return current != nullptr; }

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    GameObject* o = CreateUnawoken(std::move(name), parent);
    Wake(o);
    return o;
}

GameObject* World::CreateUnawoken(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    o->sceneId_ = sceneId_;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->sceneId_ = parent->Root()->sceneId_;
    }
    return o;
}

void World::Wake(GameObject* object) {
    if (object->ActiveInHierarchy()) object->PropagateActivation(true);
}

void World::RegisterComponent(Component* c) { components_.push_back(c); }

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    anyMarked_ = true;
    for (auto* child : object->children_) Destroy(child);
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    anyMarked_ = true;
}

void World::MarkSurvivesSceneLoad(GameObject* object) {
    if (object) object->Root()->sceneId_ = 0;
}

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->name_ == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->pendingDestroy_) roots.push_back(o.get());
    return roots;
}

void World::SetTimeScale(double scale) {
    // Game time is kept as a base plus whole frames at one scale, so that it reads as clean sums.
    scaledBase_ = time_;
    unscaledBase_ = unscaledTime_;
    framesSinceScale_ = 0;
    timeScale_ = std::max(0.0, scale);
}

void World::NotifyApplicationPause(bool paused) {
    // Sound stops after the components have heard of the background, and is back before they hear of
    // the return.
    if (!paused) services_->audio->SetPaused(false);
    std::vector<Component*> snapshot = components_;
    auto lives = std::vector<std::shared_ptr<detail::Life>>();
    lives.reserve(snapshot.size());
    for (auto* c : snapshot) lives.push_back(c->life_);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (lives[i]->alive && snapshot[i]->awoken_ && !snapshot[i]->pendingDestroy_)
            snapshot[i]->OnApplicationPause(paused);
    if (paused) services_->audio->SetPaused(true);
}

// One frame, in this order:
//   1. Time advances by one frame (the first frame starts at time 0).
//   2. Input for the frame has been read; pointers that went down press the buttons under them
//      (PointerDispatcher); InputRead is raised (the headless script runs here).
//   3. First-frame calls: Start for every enabled, active component that has not started yet.
//   4. Physics steps: FixedUpdate, once per whole fixed step of game time that has accrued.
//   5. Per-frame steps: Update, in creation order, for components that had started by step 3.
//   6. Routines waiting for the next frame, for seconds or for a condition resume.
//   7. End of frame: routines waiting for it resume.
//   8. Destruction of everything marked during the frame; handles to it read as none from here.
//   9. A requested scene load completes: the old scene's objects go, the new ones are built and
//      woken, and the scene-loaded handlers run, so that they have run before the next frame's
//      steps 3 and 5.
//  10. Audio sync: voices and the listener are placed where their objects now are.
//  11. Present: a renderer draws the screen as the frame left it.
// So an object made during a frame takes its first step in the next one, a routine resumed in
// step 6 sees the per-frame state of this frame, and a wait of N seconds ends at the first frame
// whose time is at least N later.
void World::Step(double dt) {
    if (started_) {
        ++frame_;
        ++framesSinceScale_;
        time_ = scaledBase_ + static_cast<double>(framesSinceScale_) * dt * timeScale_;
        unscaledTime_ = unscaledBase_ + static_cast<double>(framesSinceScale_) * dt;
    }
    started_ = true;
    deltaTime_ = dt;
    inFrame_ = true;

    services_->platform->BeginFrame();
    services_->wearable->BeginFrame();
    PointerDispatcher::Dispatch(*this);
    inputRead_.Raise();

    auto snapshot = [this] {
        std::vector<std::pair<Component*, std::shared_ptr<detail::Life>>> s;
        s.reserve(components_.size());
        for (auto* c : components_) s.emplace_back(c, c->life_);
        return s;
    };
    auto runnable = [](Component* c, const std::shared_ptr<detail::Life>& life) {
        return life->alive && !c->pendingDestroy_ && c->awoken_ && c->IsActiveAndEnabled();
    };

    auto list = snapshot();
    for (auto& [c, life] : list)
        if (runnable(c, life) && !c->started_) {
            c->started_ = true;
            c->Start();
        }

    fixedAccumulator_ += dt * timeScale_;
    while (fixedAccumulator_ + 1e-9 >= options_.fixedDeltaTime) {
        fixedAccumulator_ -= options_.fixedDeltaTime;
        for (auto& [c, life] : list)
            if (runnable(c, life) && c->started_) c->FixedUpdate();
    }

    for (auto& [c, life] : list)
        if (runnable(c, life) && c->started_) c->Update();

    scheduler_->ResumeFrameWaits();
    scheduler_->ResumeEndOfFrame();
    DestroyMarked();
    inFrame_ = false;

    if (scenes_->LoadPending()) scenes_->CompletePendingLoad();
    services_->audio->Sync();
    present_.Raise();
}

void World::DestroyMarked() {
    while (anyMarked_) {
        anyMarked_ = false;
        // Components marked on their own.
        for (auto& o : objects_) {
            if (o->pendingDestroy_) continue;
            for (std::size_t i = 0; i < o->components_.size();) {
                Component* c = o->components_[i].get();
                if (!c->pendingDestroy_) {
                    ++i;
                    continue;
                }
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
                scheduler_->StopAll(*c);
                if (c->awoken_) c->OnDestroy();
                c->life_->alive = false;
                std::erase(components_, c);
                o->components_.erase(o->components_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // Whole objects: the topmost marked ones, each with its subtree.
        std::vector<GameObject*> tops;
        for (auto& o : objects_)
            if (o->pendingDestroy_ && (!o->parent_ || !o->parent_->pendingDestroy_)) tops.push_back(o.get());
        for (auto* top : tops) DestroyNow(top);
    }
}

void World::DestroyNow(GameObject* top) {
    // Collect the subtree, parents first.
    std::vector<GameObject*> doomed{top};
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (auto* child : doomed[i]->children_) doomed.push_back(child);
    for (auto* o : doomed) {
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            scheduler_->StopAll(*c);
        }
    }
    for (auto* o : doomed)
        for (auto& c : o->components_) {
            if (c->awoken_) c->OnDestroy();
            c->life_->alive = false;
        }
    top->DetachFromParent();
    for (auto* o : doomed) {
        o->life_->alive = false;
        for (auto& c : o->components_) std::erase(components_, c.get());
    }
    // Children first, so no parent pointer outlives its target.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject* o = *it;
        auto found = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (found != objects_.end()) objects_.erase(found);
    }
}

void World::UnloadSceneObjects() {
    for (auto& o : objects_)
        if (!o->parent_ && o->sceneId_ != 0) Destroy(o.get());
    DestroyMarked();
}

}  // namespace engine
