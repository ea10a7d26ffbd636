#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class CallTarget;
class Component;
class GameObject;
class ResourceLibrary;
class World;
struct FieldInfo;

// Builds objects unawoken, sets plain fields as it goes, and references and bindings once every
// object exists, so that Awake and OnEnable see a complete instance.
class TemplateInstancer {
public:
    TemplateInstancer(World& world, ResourceLibrary& library);

    // `overrides`: the name, activity and placement an instance of a template puts on its root.
    GameObject* Build(const nlohmann::json& node, GameObject* parent, GameObject* scope,
                      const nlohmann::json* overrides, const std::string& fallbackName);

    // Scene roots are the first place a "/Name" reference looks.
    void AddRoot(GameObject* root) { roots_.push_back(root); }

    void Finish();

private:
    struct Reference {
        Component* component;
        const FieldInfo* field;
        const nlohmann::json* value;
        GameObject* scope;
    };
    struct Binding {
        Component* button;
        CallTarget* calls;
        const nlohmann::json* entry;
        GameObject* scope;
    };

    void AddComponent(const nlohmann::json& c, GameObject* o, GameObject* scope);
    GameObject* Resolve(std::string_view path, GameObject* scope) const;
    void Bind(const Binding& b);

    World& world_;
    ResourceLibrary& library_;
    std::vector<Reference> references_;
    std::vector<Binding> bindings_;
    std::vector<GameObject*> roots_;
    std::deque<nlohmann::json> merged_;  // overrides merged into a nested instance's node; kept in place
};

}  // namespace engine
