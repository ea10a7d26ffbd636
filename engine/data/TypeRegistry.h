#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
class Template;

// What a field's value may refer to while a template is checked or instanced.
struct FieldContext {
    std::string file;       // the data file, relative to the assets folder
    std::string objectPath; // the object the component sits on, from the template's root
    GameObject* root = nullptr;   // while instancing: the instance's root object
    GameObject* self = nullptr;   // while instancing: the object the component sits on
    // While checking: whether a reference path names an object of the template.
    std::function<bool(std::string_view path)> pathExists;
    // While checking: whether the object a reference path names carries a component that `matches`
    // (true when that can't be known before the game runs).
    std::function<bool(std::string_view path, bool (*matches)(Component&))> pathHasComponent;
    // While checking: whether a template exists at a resource path (loading it if need be).
    std::function<bool(std::string_view resourcePath)> templateExists;
    // While instancing: the object a reference path names, or nullptr.
    std::function<GameObject*(std::string_view path)> resolve;
};

// How one field of a component is read from data.
struct FieldInfo {
    std::string name;
    // Empty when `value` suits the field; otherwise what is wrong, as "expected X, got Y".
    std::function<std::string(const nlohmann::json& value, const FieldContext& context)> check;
    // Sets the field on a component from a value that passed check.
    std::function<void(Component& component, const nlohmann::json& value, const FieldContext& context)> apply;
    // Object references are set once the whole instance exists; plain values first.
    bool isReference = false;
};

// A method that data can bind to, such as a button's click handler.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

template <class T>
class Fields;

// The component kinds that data files can name. A kind describes its fields and bindable methods
// with a static `Describe(Fields<T>&)`.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    void Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    // The registered name of a component's kind, or empty.
    std::string NameOf(const Component& component) const;

private:
    std::map<std::string, TypeInfo, std::less<>> types_;
    std::map<std::type_index, std::string> names_;
};

}  // namespace engine

#include "engine/data/Fields.h"

template <class T>
void engine::TypeRegistry::Register(std::string name) {
    TypeInfo info;
    info.name = name;
    info.create = [name] {
        std::unique_ptr<Component> c = std::make_unique<T>();
        c->typeName_ = name;
        c->template NoteSteps<T>();
        return c;
    };
    Fields<T> fields(info);
    if constexpr (requires { T::Describe(fields); }) T::Describe(fields);
    names_[std::type_index(typeid(T))] = name;
    types_[name] = std::move(info);
}
