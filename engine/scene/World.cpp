#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/scene/detail/Scheduler.h"

namespace engine {
namespace {
World* current = nullptr;
}

World::World(WorldOptions options)
    : options_(options),
      scheduler_(std::make_unique<detail::Scheduler>(*this)),
      scenes_(std::make_unique<SceneManager>(*this)),
      services_(std::make_unique<Services>()) {
    // Engine services find the world through one global; a second world would take it over.
    if (current) throw std::logic_error("one world at a time: a world is already running");
    current = this;
    // Room for a busy frame's destructions from the start.
    for (auto* list : {&destroyLists_.trimmed, &destroyLists_.tops, &destroyLists_.doomed, &destroyLists_.parents})
        list->reserve(64);
    destroyLists_.graveyard.reserve(64);
}

World::~World() {
    // Tear down without callbacks into game code that may already be gone: routines first, then
    // objects, children before parents.
    scheduler_.reset();
    for (auto& o : objects_) o->pendingDestroy_ = true;
    components_.clear();
    unstarted_.Clear();
    updating_.Clear();
    fixedStepping_.Clear();
    while (!objects_.empty()) objects_.pop_back();
    services_.reset();
    if (current == this) current = nullptr;
}

World& World::Current() {
    if (!current) throw std::logic_error("no world is running");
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
    ++tagChanges_;
    ++hierarchyChanges_;
    o->sceneId_ = sceneId_;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->sceneId_ = parent->Root()->sceneId_;
        o->RefreshHierarchy();
    }
    return o;
}

void World::Wake(GameObject* object) {
    if (object->ActiveInHierarchy()) object->PropagateActivation(true);
}

void World::RegisterComponent(Component* c) {
    c->order_ = componentsMade_++;
    ++hierarchyChanges_;
    components_.push_back(c);
    unstarted_.Append(c->order_, c);
}

void World::Reconsider(Component* c) {
    const bool steps = c->started_ && c->life_->alive && !c->pendingDestroy_ && c->enabled_ && c->object_ &&
                       c->object_->activeInHierarchy_;
    auto keep = [c](bool in, bool& listed, detail::StepList& list) {
        if (in == listed) return;
        listed = in;
        if (in)
            list.Add(c->order_, c);
        else
            list.Remove(c->order_);
    };
    keep(steps && c->updates_, c->updating_, updating_);
    keep(steps && c->fixedUpdates_, c->fixedStepping_, fixedStepping_);
}

void World::Unlist(Component* c) {
    if (!c->started_) unstarted_.Remove(c->order_);
    Reconsider(c);
}

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    ++hierarchyChanges_;
    anyMarked_ = true;
    for (auto* child : object->children_) Destroy(child);
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    ++hierarchyChanges_;
    anyMarked_ = true;
    Reconsider(component);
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
    RootObjects(roots);
    return roots;
}

void World::RootObjects(std::vector<GameObject*>& roots) const {
    roots.clear();
    for (auto& o : objects_)
        if (!o->parent_ && !o->pendingDestroy_) roots.push_back(o.get());
}

void World::SetTimeScale(double scale) {
    // Game time is kept as a base plus whole frames at one scale, so that it reads as clean sums.
    scaledBase_ = time_;
    unscaledBase_ = unscaledTime_;
    framesSinceScale_ = 0;
    timeScale_ = std::max(0.0, scale);
}

void World::NotifyApplicationPause(bool paused) { services_->notifyPause(*this, paused); }

void World::TellComponentsOfPause(bool paused) {
    std::vector<Component*> snapshot = components_;
    auto lives = std::vector<std::shared_ptr<detail::Life>>();
    lives.reserve(snapshot.size());
    for (auto* c : snapshot) lives.push_back(c->life_);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (lives[i]->alive && snapshot[i]->awoken_ && !snapshot[i]->pendingDestroy_)
            snapshot[i]->OnApplicationPause(paused);
}

// The frame's order is the frame loop's (engine/FrameLoop.cpp), which calls the devices between
// the world's steps; the scene knows none of them.
void World::Step(double dt) { services_->step(*this, dt); }

void World::BeginFrame(double dt) {
    if (started_) {
        ++frame_;
        // A frame of another length starts a new run of equal frames from the time reached.
        if (dt != deltaTime_) {
            scaledBase_ = time_;
            unscaledBase_ = unscaledTime_;
            framesSinceScale_ = 0;
        }
        ++framesSinceScale_;
        time_ = scaledBase_ + static_cast<double>(framesSinceScale_) * dt * timeScale_;
        unscaledTime_ = unscaledBase_ + static_cast<double>(framesSinceScale_) * dt;
    }
    started_ = true;
    deltaTime_ = dt;
    inFrame_ = true;
}

void World::RaiseInputRead() { inputRead_.Raise(); }

void World::StepObjects() {
    // Each pass tests the flags again as it reaches a component: an earlier one's step may have
    // changed them. Components made during the frame wait for the next one.
    auto runs = [](const Component* c) { return !c->pendingDestroy_ && c->enabled_ && c->object_->activeInHierarchy_; };
    unstarted_.Walk([&](Component* c) {
        if (c->started_ || !c->awoken_ || !runs(c)) return;
        c->started_ = true;
        unstarted_.Remove(c->order_);
        Reconsider(c);
        c->Start();
    });

    fixedAccumulator_ += deltaTime_ * timeScale_;
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= options_.fixedDeltaTime; ++steps) {
        if (steps == options_.maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= options_.fixedDeltaTime;
        fixedStepping_.Walk([&](Component* c) {
            if (runs(c)) c->FixedUpdate();
        });
    }

    updating_.Walk([&](Component* c) {
        if (runs(c)) c->Update();
    });

    scheduler_->ResumeFrameWaits();
    scheduler_->ResumeEndOfFrame();
    DestroyMarked();
    inFrame_ = false;

    if (scenes_->LoadPending()) scenes_->CompletePendingLoad();
}

void World::RaiseLateInput() { lateInput_.Raise(); }

void World::RaisePresent() { present_.Raise(); }

void World::DestroyMarked() {
    // Everything marked is torn down first, then let go of in one pass over each list, so that
    // tearing down many objects costs in step with their number; creation order is kept.
    // The lists are kept between calls, so that a frame that destroys something allocates nothing;
    // a call from a callback of another uses lists of its own.
    DestroyLists own;
    DestroyLists& l = destroying_ ? own : destroyLists_;
    const bool outer = !destroying_;
    destroying_ = true;
    while (anyMarked_) {
        anyMarked_ = false;
        l.Clear();
        // Components marked on their own. Callbacks may add objects or components: indices, not
        // iterators.
        auto& trimmed = l.trimmed;  // live objects that lose components
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            if (o->pendingDestroy_) continue;
            bool lost = false;
            for (std::size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (!c->pendingDestroy_ || !c->life_->alive) continue;
                c->Deactivate();
                c->Retire();
                lost = true;
            }
            if (lost) trimmed.push_back(o);
        }
        // Whole objects: the topmost marked ones, each with its subtree.
        auto& tops = l.tops;
        for (auto& o : objects_)
            if (o->pendingDestroy_ && o->life_->alive && (!o->parent_ || !o->parent_->pendingDestroy_))
                tops.push_back(o.get());
        auto& doomed = l.doomed;
        for (auto* top : tops) DestroyNow(top, doomed);
        if (trimmed.empty() && doomed.empty()) continue;
        ++hierarchyChanges_;

        // Nothing is freed until every list has let go of the dead.
        std::erase_if(components_, [](const Component* c) { return !c->life_->alive; });
        auto dead = [](const auto& c) { return !c->life_->alive; };
        for (auto* o : trimmed) std::erase_if(o->components_, dead);
        auto& parents = l.parents;  // live parents of destroyed objects
        for (auto* top : tops)
            if (top->parent_) parents.push_back(top->parent_);
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (auto* p : parents) std::erase_if(p->children_, [](const GameObject* o) { return !o->life_->alive; });
        // With no pointers left between them, the dead go in any order.
        for (auto* o : doomed) {
            o->parent_ = nullptr;
            o->children_.clear();
        }
        auto& graveyard = l.graveyard;
        graveyard.reserve(doomed.size());
        std::size_t kept = 0;
        for (auto& o : objects_) {
            if (o->life_->alive)
                objects_[kept++] = std::move(o);
            else
                graveyard.push_back(std::move(o));
        }
        objects_.resize(kept);
        graveyard.clear();
    }
    if (outer) destroying_ = false;
}

void World::DestroyNow(GameObject* top, std::vector<GameObject*>& doomed) {
    // The subtree, parents first: every component stops, then every one is destroyed.
    const std::size_t first = doomed.size();
    doomed.push_back(top);
    for (std::size_t i = first; i < doomed.size(); ++i)
        for (auto* child : doomed[i]->children_) doomed.push_back(child);
    for (std::size_t i = first; i < doomed.size(); ++i) {
        GameObject* o = doomed[i];
        o->pendingDestroy_ = true;
        for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->Deactivate();
    }
    for (std::size_t i = first; i < doomed.size(); ++i) {
        GameObject* o = doomed[i];
        for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->Retire();
    }
    for (std::size_t i = first; i < doomed.size(); ++i) doomed[i]->life_->alive = false;
}

void World::UnloadSceneObjects() {
    for (auto& o : objects_)
        if (!o->parent_ && o->sceneId_ != 0) Destroy(o.get());
    DestroyMarked();
}

}  // namespace engine
