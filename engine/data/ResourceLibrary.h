#pragma once

// The data files, as a designer writes them.
//
// A template, assets/resources/<resource path>.json, is one object:
//
//     {
//         "name": "StartUI",              optional; the file's name without ".json" when left out
//         "active": true,                 optional, true when left out
//         "tag": "Player",                optional
//         "layer": "Enemy",               optional, a layer name from the game's settings
//         "position": [0, 0, 0],          optional, relative to the parent
//         "rotation": [0, 90, 0],         optional, [pitch, yaw, roll] in degrees
//         "components": [
//             {"type": "Button", "fields": {"interactable": true},
//              "onClick": [{"target": "", "component": "StartUI", "method": "OnPlay_Pressed"}]}
//         ],
//         "children": [ more objects like this one ]
//     }
//
// - "fields" are the component's data fields by name; how values are written is in Fields.h.
// - A reference {"ref": "Panel/PlayButton"} is a path of child names from the template's root
//   ("" is the root itself; "/Name" is an object at the top of the scene: in a template, one that
//   some scene places at its top).
// - "onClick" belongs on a Button only: each entry calls a method of a component on the target
//   object when the button is clicked.
// - A child may be another template, with its name, activity and placement changed:
//       {"template": "Enemies/Ninja", "name": "Boss", "active": false, "position": [0, 0, 5]}
//
// A scene, assets/scenes/<Name>.json, lists the objects it starts with, written as above:
//
//     {"objects": [ {"template": "Modes/GameManager"}, {"name": "Floor", "components": [...]} ]}
//
// Every file is checked when it is read: an unknown component, field or method, a value of the
// wrong kind, a path to no object or a template that does not exist is reported with the file, the
// object and the field. Objects placed by a scene keep their names; instances made while the game
// runs are named after their template followed by "(Clone)".

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/data/Template.h"
#include "engine/data/TemplateShape.h"

namespace engine {

class GameObject;
class World;
class TemplateChecker;

// The game's data: object templates by resource path (assets/resources/<path>.json) and scenes by
// name (assets/scenes/<name>.json). Files are read and checked once, on first use or by CheckAll.
class ResourceLibrary {
public:
    explicit ResourceLibrary(std::filesystem::path assetsFolder);

    const std::filesystem::path& AssetsFolder() const { return assets_; }
    // A file of the folder as messages name it: the folder's own name, then `relative`.
    std::string DisplayName(const std::filesystem::path& relative) const;

    // The template at a resource path, or nullptr when there is none or it is malformed (the
    // problem is then in LastError(); a malformed file is also logged, once).
    const Template* Load(std::string_view resourcePath);
    const std::string& LastError() const { return lastError_; }

    // Builds a template's objects, sets their fields, then wakes them. A root instance is named
    // after the template followed by "(Clone)".
    GameObject* Instantiate(World& world, const Template& t, GameObject* parent = nullptr);
    GameObject* Instantiate(World& world, const Template& t, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);

    // Builds a scene's objects into the world; false when there is no such scene, or it is
    // malformed (the problems are then logged).
    bool BuildScene(World& world, const std::string& name);

    // The objects at the top of every scene, as their files describe them; read once.
    const std::vector<TemplateShape>& SceneRootShapes();

    // Reads and checks every template and scene; returns one line per problem, naming file,
    // object and field.
    std::vector<std::string> CheckAll();

private:
    friend class TemplateChecker;

    GameObject* Build(World& world, const Template& t, GameObject* parent, const Vector3* position,
                      const Quaternion* rotation);

    std::filesystem::path assets_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> failures_;  // resource path -> problem
    std::set<std::string, std::less<>> loading_;                 // being checked, for cycles
    std::optional<std::vector<TemplateShape>> sceneRoots_;
    std::string lastError_;
    bool quiet_ = false;  // CheckAll returns the problems instead of logging them
};

}  // namespace engine
