/*
 * Looks up component kinds by name, and fields and methods within a kind; a miss gives nullptr or
 * an empty name, which callers must test.
 */
#include "engine/data/TypeRegistry.h"

#include "engine/scene/Component.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

// The name stored by `create` comes first; otherwise typeid gives the object's actual class, not
// Component, to look up.
std::string TypeRegistry::NameOf(const Component& component) const {
    if (!component.TypeName().empty()) return component.TypeName();
    auto it = names_.find(std::type_index(typeid(component)));
    return it == names_.end() ? std::string() : it->second;
}

}  // namespace engine
