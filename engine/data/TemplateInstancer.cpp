/*
 * Turns JSON object nodes into unawoken game objects in two passes. Build walks a node tree,
 * expands nested templates through the library and sets plain fields at once, while object
 * references and click bindings are queued with the scope their paths start from. Finish works
 * through both queues, so a path may name an object built later than the one that refers to it.
 * The queues point into the JSON rather than copy it, so the nodes given to Build must stay alive
 * and unmoved until Finish has run.
 */
#include "engine/data/TemplateInstancer.h"

#include "engine/data/CallTarget.h"
#include "engine/data/DataFile.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {

using json = nlohmann::json;
using datafile::FirstName;
using datafile::IsTemplateInstance;

TemplateInstancer::TemplateInstancer(World& world, ResourceLibrary& library) : world_(world), library_(library) {}

GameObject* TemplateInstancer::Build(const json& node, GameObject* parent, GameObject* scope, const json* overrides,
                  const std::string& fallbackName) {
    // An instance node makes no object of its own: the template's root is built in its place, with
    // this node as the overrides.
    if (IsTemplateInstance(node)) {
        const Template* t = library_.Load(node["template"].get<std::string>());
        if (!t) {
            Log::Error(library_.LastError());
            return nullptr;
        }
        const json* merged = &node;
        // Overrides arrive here when a template's root is itself an instance. The outer keys win:
        // a node named "Door" under an override named "Gate" yields "Gate". `overrides` may itself
        // point into merged_, so push_back must not move older elements, which a deque guarantees
        // and a vector would not.
        if (overrides) {
            merged_.push_back(node);
            for (auto& [k, v] : overrides->items()) merged_.back()[k] = v;
            merged = &merged_.back();
        }
        // The null scope makes the template's root the scope of its own objects, so their relative
        // paths can't reach into the outer file.
        return Build(t->Root(), parent, nullptr, merged, t->Name());
    }
    auto read = [&](const char* key) -> const json* {
        if (overrides && overrides->contains(key)) return &(*overrides)[key];
        return node.contains(key) ? &node[key] : nullptr;
    };
    const json* name = read("name");
    GameObject* o = world_.CreateUnawoken(name ? name->get<std::string>() : fallbackName, parent);
    if (!scope) scope = o;
    if (auto* v = read("active"); v && !v->get<bool>()) o->SetActive(false);
    if (node.contains("tag")) o->SetTag(node["tag"].get<std::string>());
    if (node.contains("layer")) o->SetLayer(Layers::NameToLayer(node["layer"].get<std::string>()));
    Vector3 v3;
    FieldContext none;
    if (auto* v = read("position")) {
        detail::FieldTraits<Vector3>::Apply(v3, *v, none);
        o->GetTransform().SetLocalPosition(v3);
    }
    if (auto* v = read("rotation")) {
        detail::FieldTraits<Vector3>::Apply(v3, *v, none);
        o->GetTransform().SetLocalRotation(Quaternion::Euler(v3));
    }
    // Components and children, like tag and layer above, come from the node alone; overrides can't
    // change them.
    if (node.contains("components"))
        for (auto& c : node["components"]) AddComponent(c, o, scope);
    if (node.contains("children"))
        for (auto& c : node["children"]) Build(c, o, scope, nullptr, "");
    return o;
}

// References go before bindings. Neither queue is emptied, so a second call would add every bound
// call again.
void TemplateInstancer::Finish() {
    for (auto& r : references_) {
        FieldContext c;
        c.root = r.scope;
        c.self = &r.component->Object();
        GameObject* scope = r.scope;
        c.resolve = [this, scope](std::string_view path) { return Resolve(path, scope); };
        r.field->apply(*r.component, *r.value, c);
    }
    for (auto& b : bindings_) Bind(b);
}

void TemplateInstancer::AddComponent(const json& c, GameObject* o, GameObject* scope) {
    const TypeInfo* info = TypeRegistry::Global().Find(c["type"].get<std::string>());
    if (!info) return;  // reported when the file was checked
    Component* made = o->AddUnawoken(info->create());
    FieldContext context;
    context.root = scope;
    context.self = o;
    if (c.contains("fields"))
        for (auto& [name, value] : c["fields"].items()) {
            const FieldInfo* field = info->FindField(name);
            if (!field) continue;
            // At this point the object a reference names may not exist yet, so only its place in
            // the JSON is kept.
            if (field->isReference)
                references_.push_back({made, field, &value, scope});
            else
                field->apply(*made, value, context);
        }
    if (c.contains("onClick"))
        if (auto* calls = dynamic_cast<CallTarget*>(made))
            for (auto& e : c["onClick"]) bindings_.push_back({made, calls, &e, scope});
}

// A plain path starts at the scope. "/Hud/Score" looks for a root named "Hud", first among the
// added roots and then in the world, and for "Score" below it. The first root with that name
// decides: if it has no such child, later roots aren't tried.
GameObject* TemplateInstancer::Resolve(std::string_view path, GameObject* scope) const {
    if (!path.starts_with('/')) return scope->FindChild(path);
    auto [name, rest] = FirstName(path.substr(1));
    for (auto* r : roots_)
        if (r->Name() == name) return r->FindChild(rest);
    for (auto* r : world_.RootObjects())
        if (r->Name() == name) return r->FindChild(rest);
    return nullptr;
}

void TemplateInstancer::Bind(const Binding& b) {
    auto kind = (*b.entry)["component"].get<std::string>();
    auto method = (*b.entry)["method"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(kind);
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    GameObject* target = Resolve((*b.entry)["target"].get<std::string>(), b.scope);
    Component* component = nullptr;
    // The first component whose registered name equals the kind is taken; one registered under
    // another name doesn't match, even if its class derives from that kind.
    if (target)
        for (auto& c : target->Components())
            if (TypeRegistry::Global().NameOf(*c) == kind) {
                component = c.get();
                break;
            }
    if (!m || !component) {
        Log::Error("A button of " + b.button->Object().Name() + " can't call " + kind + "." + method +
                       ": there is no such component on its target",
                   &b.button->Object());
        return;
    }
    // The call is kept beyond this function, so it holds a handle rather than a pointer, and does
    // nothing once the handle yields null.
    Handle<Component> handle(component);
    auto invoke = m->invoke;
    b.calls->AddBoundCall({handle, method, [handle, invoke] {
                                if (Component* c = handle.Get()) invoke(*c);
                            }});
}

}  // namespace engine
