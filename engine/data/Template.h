#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"

namespace engine {

// An object description from a data file under the assets' resources folder, checked when it was
// loaded. Its name is its root's "name", or else the file's stem; instances made while the game
// runs are named after it with "(Clone)" behind.
class Template {
public:
    Template(std::string name, std::string resourcePath, std::string file, nlohmann::json root);
    ~Template();

    const std::string& Name() const { return name_; }
    const std::string& ResourcePath() const { return resourcePath_; }
    const std::string& File() const { return file_; }  // relative to the assets folder
    const nlohmann::json& Root() const { return *root_; }

    // The root object's component of kind T with its plain fields set from data (references left
    // empty), without making an object: for reading a template's values, as a list of enemies does.
    template <class T>
    std::unique_ptr<T> Peek() const {
        auto c = PeekComponent(typeid(T).name(), [](Component& comp) { return dynamic_cast<T*>(&comp) != nullptr; });
        return std::unique_ptr<T>(static_cast<T*>(c.release()));
    }

private:
    std::unique_ptr<Component> PeekComponent(const char* kind, bool (*matches)(Component&)) const;

    std::string name_;
    std::string resourcePath_;
    std::string file_;
    std::unique_ptr<const nlohmann::json> root_;  // held apart, so that only its readers parse json
};

}  // namespace engine
