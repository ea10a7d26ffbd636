#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

// An object of the scene: a name, a tag, a layer, a place in the hierarchy, and components.
// The world owns every object; keep a Handle<GameObject> to refer to one.
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    // Makes this a child of `parent` (or a root, with nullptr), last among its new siblings. With
    // keepWorldPlacement the object stays where it is in the scene; otherwise its local placement
    // is kept.
    void SetParent(GameObject* parent, bool keepWorldPlacement = true);
    const std::vector<GameObject*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    GameObject* Root();
    // A descendant by a path of child names separated by '/'.
    GameObject* FindChild(std::string_view path) const;

    // Adds a component; it wakes at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->template NoteSteps<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (by a template); it wakes when Wake is called on the object.
    Component* AddUnawoken(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive descendants only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    World& GetWorld() const { return world_; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }
    bool PendingDestroy() const { return pendingDestroy_; }
    bool SurvivesSceneLoad() const;

private:
    friend class World;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void DetachFromParent();
    // Brings activeInHierarchy_ of this subtree in step with the flags above it.
    void RefreshHierarchy();
    // Activation changed for this subtree: wake, enable or disable the components it reaches.
    void PropagateActivation(bool nowActive);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;         // own flag and every parent's on; read every frame, so kept
    bool pendingDestroy_ = false;
    int sceneId_ = 0;                       // for roots: 0 survives scene loads
    GameObject* parent_ = nullptr;          // kept in step with children_ of the parent
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
