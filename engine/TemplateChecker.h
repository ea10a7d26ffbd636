#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Fields.h"
#include "engine/TemplateShape.h"

namespace engine {

class ResourceLibrary;
struct TypeInfo;

// Checks one data file's objects against the registered component kinds, the layers and the other
// templates, and adds one line per problem, naming file, object and field.
class TemplateChecker {
public:
    TemplateChecker(ResourceLibrary& library, std::string file, std::vector<std::string>& problems);

    // Tolerates every fault: the checks that follow report them.
    TemplateShape ShapeOf(const nlohmann::json& node, const std::string& fallbackName);

    // Scene roots, for "/Name" references; none while checking a template.
    void SetSceneRoots(const std::vector<TemplateShape>* roots) { sceneRoots_ = roots; }

    void CheckObject(const nlohmann::json& node, const std::string& path, const TemplateShape& scope,
                     const TemplateShape& self);

    // A scene file, checked; nullopt when it has problems.
    static std::optional<nlohmann::json> CheckScene(ResourceLibrary& library, const std::filesystem::path& file,
                                                    const std::string& display, std::vector<std::string>& problems);

private:
    std::string CheckObjectValue(const std::string& key, const nlohmann::json& value);
    void CheckNestedTemplate(const nlohmann::json& value, const std::string& where);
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
