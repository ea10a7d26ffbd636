#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Template.h"

namespace engine {

class GameObject;
class World;

// The game's data: object templates by resource path (assets/resources/<path>.json) and scenes by
// name (assets/scenes/<name>.json). Files are read and checked once, on first use or by CheckAll.
class ResourceLibrary {
public:
    explicit ResourceLibrary(std::filesystem::path assetsFolder);

    const std::filesystem::path& AssetsFolder() const { return assets_; }

    // The template at a resource path, or nullptr when there is none or it is malformed (the
    // problem is then in LastError()).
    const Template* Load(std::string_view resourcePath);
    const std::string& LastError() const { return lastError_; }

    // Builds a template's objects, sets their fields, then wakes them. A root instance is named
    // after the template followed by "(Clone)".
    GameObject* Instantiate(World& world, const Template& t, GameObject* parent = nullptr);
    GameObject* Instantiate(World& world, const Template& t, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);

    // Builds a scene's objects into the world; false when there is no such scene.
    bool BuildScene(World& world, const std::string& name);

    // Reads and checks every template and scene; returns one line per problem, naming file,
    // object and field.
    std::vector<std::string> CheckAll();

private:
    std::filesystem::path assets_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> failures_;  // resource path -> problem
    std::string lastError_;
};

}  // namespace engine
