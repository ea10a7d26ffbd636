/*
 * Keeps an object's place in the scene tree and whether it is active there, and tells its
 * components when that changes. The cached active state is the object's own flag combined with its
 * parent's state. Switching or reparenting first refreshes that cache through the subtree and only
 * then runs component callbacks, so a callback sees flags already settled. Callbacks may re-enter
 * this code, so the walks recheck state after them. Changes to names, tags, order or parents are
 * also reported to the world.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <deque>

#include "engine/scene/World.h"
#include "engine/scene/detail/Scheduler.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this), life_(std::make_shared<detail::Life>()) {}

// The token is shared, so whoever still holds it can read that the object is gone. It is marked
// before the members, components included, are destroyed.
GameObject::~GameObject() { life_->alive = false; }

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    world_.NoteHierarchyChange();
}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    world_.NoteTagChange();
}

void GameObject::RefreshHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below follows this one, so it is in step too
    activeInHierarchy_ = now;
    for (auto& c : components_)
        if (c->started_) world_.Reconsider(c.get());
    for (GameObject* child : children_) child->RefreshHierarchy();
}

// The state is compared before and after because the own flag may change nothing: under an
// inactive parent no callbacks run.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    world_.NoteHierarchyChange();
    RefreshHierarchy();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

namespace {

// One level of the activation's walk down the hierarchy, holding its copy of the children.
class ActivationLevel {
public:
    // Walks nest, by recursion and when a callback switches another object, so each takes the slot
    // at its own depth. Clearing on the way out keeps the slot's capacity.
    ActivationLevel() {
        if (copies_.size() <= depth_) copies_.emplace_back();
        ++depth_;
    }
    ~ActivationLevel() { copies_[--depth_].clear(); }
    ActivationLevel(const ActivationLevel&) = delete;
    ActivationLevel& operator=(const ActivationLevel&) = delete;
    std::vector<GameObject*>& Children() { return copies_[depth_ - 1]; }

private:
    static thread_local std::deque<std::vector<GameObject*>> copies_;  // a deque's elements stay put as it grows
    static thread_local std::size_t depth_;
};

thread_local std::deque<std::vector<GameObject*>> ActivationLevel::copies_;
thread_local std::size_t ActivationLevel::depth_ = 0;

}  // namespace

void GameObject::PropagateActivation(bool nowActive) {
    if (pendingDestroy_ && nowActive) return;
    // Indexed, with the size read anew each time, because a callback may add components and move
    // the vector. One added that way may already be awake when the loop reaches it; its flags stop
    // a second Awake or OnEnable.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->pendingDestroy_) continue;
        if (nowActive) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Awake may have deactivated the object or destroyed it.
            if (!ActiveInHierarchy() || pendingDestroy_) return;
            if (c->enabled_ && !c->enabledCalled_ && !c->pendingDestroy_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else {
            c->Deactivate();
        }
    }
    // Children whose own flag is off were inactive before and stay so. The walk goes over a copy,
    // as a child's callbacks may change the list; each level's copy is kept for the next walk, so
    // that switching an object with children allocates nothing once the copies have grown.
    ActivationLevel level;
    std::vector<GameObject*>& children = level.Children();
    children.assign(children_.begin(), children_.end());
    // If a child's callback switches this object off, the remaining children are passed false and
    // are not woken.
    for (auto* child : children)
        if (child->activeSelf_ && std::find(children_.begin(), children_.end(), child) != children_.end())
            child->PropagateActivation(nowActive && ActiveInHierarchy());
}

// On an inactive object the component stays unawoken until activation reaches it. Flags are set
// before each call, so an Awake that switches the object off and on again gets one OnEnable, not
// two.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = AddUnawoken(std::move(component));
    if (!ActiveInHierarchy() || pendingDestroy_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->enabledCalled_ && !c->pendingDestroy_ && ActiveInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

Component* GameObject::AddUnawoken(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    world_.RegisterComponent(c);
    return c;
}

// Leaves the cached active state as it was; the caller must refresh it.
void GameObject::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) {
        SetAsLastSibling();
        return;
    }
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    bool wasActive = ActiveInHierarchy();
    // World placement has to be read while the old parent still applies.
    Vector3 position = transform_.Position();
    Quaternion rotation = transform_.Rotation();
    DetachFromParent();
    parent_ = parent;
    world_.NoteHierarchyChange();
    if (parent) {
        parent->children_.push_back(this);
        // A child lives in its parent's scene.
        sceneId_ = parent->Root()->sceneId_;
    }
    transform_.Moved();
    RefreshHierarchy();
    if (keepWorldPlacement) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
    }
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after removal: moving A to 3 in A, B, C leaves two siblings, clamps
    // to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    world_.NoteHierarchyChange();
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Only the root's id counts, so descendants' own ids may be out of date after a reparenting.
bool GameObject::SurvivesSceneLoad() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->sceneId_ == 0;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// An empty path gives this object. Inactive children are found too. The first match at each level
// is final: with two children named "a", "a/b" fails if only the second has a "b".
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name_ == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

}  // namespace engine
