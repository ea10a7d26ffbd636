#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Fields.h"
#include "engine/data/TemplateShape.h"

namespace engine {

class ResourceLibrary;
struct TypeInfo;

// Checks one data file's objects against the registered component kinds, the layers and the other
// templates, and adds one line per problem, naming file, object and field.
class TemplateChecker {
public:
    // Levels of objects, the root's included, a file may nest, nested templates counted in. Each
    // level is two of a data file's (an object in its parent's children), and the deepest object's
    // field a list of references four more (components, component, fields, list, entry): in a
    // scene, whose objects start at its third, 29 levels are what datafile::kMaxJsonDepth holds.
    static constexpr int kMaxDepth = 29;
    // How a file that places a template with problems ends its line about it.
    static constexpr std::string_view kProblemsOfItsOwn = " has problems of its own";

    TemplateChecker(ResourceLibrary& library, std::string file, std::vector<std::string>& problems);

    // Tolerates every fault: the checks that follow report them.
    TemplateShape ShapeOf(const nlohmann::json& node, const std::string& fallbackName, int level = 1);

    // The shape of objects as a file describes them, nested templates read as they stand, without
    // checking anything: for the roots of scenes, which "/Name" references in templates look in.
    static TemplateShape RawShapeOf(const ResourceLibrary& library, const nlohmann::json& node,
                                    const std::string& fallbackName, int level, std::vector<std::string>& visiting);

    // Scene roots, for "/Name" references of a scene's objects; while checking a template, those
    // of every scene.
    void SetSceneRoots(const std::vector<TemplateShape>* roots) { sceneRoots_ = roots; }

    void CheckObject(const nlohmann::json& node, const std::string& path, const TemplateShape& scope,
                     const TemplateShape& self, int level = 1);

    // A scene file, checked; nullopt when it has problems.
    static std::optional<nlohmann::json> CheckScene(ResourceLibrary& library, const std::filesystem::path& file,
                                                    const std::string& display, std::vector<std::string>& problems);

private:
    std::string CheckObjectValue(const std::string& key, const nlohmann::json& value);
    // Whether the instance's template loaded.
    bool CheckNestedTemplate(const nlohmann::json& value, const std::string& where);
    // A reference path from `scope`: found (with its shape, when it can be known) or not.
    std::pair<bool, const TemplateShape*> Resolve(std::string_view path, const TemplateShape& scope) const;
    FieldContext Context(const std::string& objectPath, const TemplateShape& scope);
    void CheckComponent(const nlohmann::json& c, std::size_t index, const std::string& where,
                        const std::string& path, const TemplateShape& scope);
    void CheckBindings(const nlohmann::json& list, const TypeInfo& info, const std::string& at,
                       const TemplateShape& scope);

    ResourceLibrary& library_;
    std::string file_;
    std::vector<std::string>& problems_;
    const std::vector<TemplateShape>* sceneRoots_ = nullptr;
};

}  // namespace engine
