/*
 * Checks the objects of a template or scene file and adds a line to a caller's list for each
 * problem found. The work takes two passes: first the JSON is turned into a tree of shapes (names,
 * component kinds, children), then CheckObject walks JSON and shapes side by side, using the
 * shapes to resolve references and click targets. Nested templates are loaded through the library,
 * so checking one file can set off the checking of others, and the library's loading_ set is what
 * reveals a template that contains itself. Shapes must therefore be built from the same JSON, and
 * scene roots set, before CheckObject runs.
 */
#include "engine/data/TemplateChecker.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/InputFile.h"
#include "engine/data/CallTarget.h"
#include "engine/data/Fields.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Layers.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;
using datafile::FirstName;
using datafile::IsTemplateInstance;
using datafile::Quote;

// The problem list is held by reference and belongs to the caller, so it must outlive the checker.
// The file name is used only as text at the head of messages.
TemplateChecker::TemplateChecker(ResourceLibrary& library, std::string file, std::vector<std::string>& problems)
    : library_(library), file_(std::move(file)), problems_(problems) {}

namespace {

// The shape of the objects a node describes; `nested` gives the shape of a template an instance
// names, or nullopt when it can't be had. Objects deeper than the limit are not looked into.
using NestedShape = std::function<std::optional<TemplateShape>(const std::string& resourcePath)>;

// Gives a usable shape for malformed input too: a node that is no object yields an empty shape,
// and faulty parts are left out. How a nested template is obtained is left to the callback, which
// lets ShapeOf and RawShapeOf share this walk.
TemplateShape ShapeFrom(const json& node, const std::string& fallbackName, int level, const NestedShape& nested) {
    TemplateShape s;
    if (!node.is_object()) return s;
    if (IsTemplateInstance(node)) {
        if (node["template"].is_string()) {
            auto path = node["template"].get<std::string>();
            // The name is settled in three steps, each overriding the last: the path's final part,
            // the template's own shape, then the instance's "name". {"template": "Enemies/Ninja",
            // "name": "Boss"} starts as Ninja and ends as Boss, with the children and kinds of the
            // template. If the template can't be had, the shape has a name but no children or
            // kinds.
            s.name = fs::path(path).filename().string();
            if (datafile::NameProblem(path, "resource path").empty())
                if (auto shape = nested(path)) s = std::move(*shape);
        }
        if (node.contains("name") && node["name"].is_string()) s.name = node["name"].get<std::string>();
        return s;
    }
    // The contains test must come first: operator[] on a const json object requires the key to
    // exist. Children are given an empty fallback name, so one without a "name" is reported by
    // CheckObject, while a template's root can fall back on its template's name.
    s.name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : fallbackName;
    // A list too long is refused by the check; looking through it all first would stall the start.
    auto listed = [&node](const char* key) {
        return node.contains(key) && node[key].is_array() && node[key].size() <= kMaxListLength;
    };
    if (listed("components"))
        for (auto& c : node["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string()) s.kinds.push_back(c["type"]);
    // With a limit of 29, an object at level 29 still gets shapes for its children at level 30,
    // but those get none for theirs. CheckObject needs that one extra level: it descends only
    // where shapes exist, and reports the excess on reaching level 30. Every child gets a shape,
    // even a malformed one, so that indexes match the JSON list.
    if (listed("children") && level <= TemplateChecker::kMaxDepth)
        for (auto& c : node["children"]) s.children.push_back(ShapeFrom(c, "", level + 1, nested));
    return s;
}

}  // namespace

// Nested templates come through Load, so they are checked as a side effect. One that is still
// being checked gives no shape, which ends the recursion when templates contain each other. A
// nested template's levels are counted from 1 again; CheckObject adds the instance's own level
// later.
TemplateShape TemplateChecker::ShapeOf(const json& node, const std::string& fallbackName, int level) {
    NestedShape nested = [this](const std::string& path) -> std::optional<TemplateShape> {
        if (library_.loading_.contains(path)) return std::nullopt;
        const Template* t = library_.Load(path);
        if (!t) return std::nullopt;
        return ShapeOf(t->Root(), t->Name());
    };
    return ShapeFrom(node, fallbackName, level, nested);
}

// Since the library is const here, Load can't be called: files are read directly and loading_ is
// neither consulted nor changed. Cycles are caught by `visiting` instead, which holds the paths
// currently open. Each is removed again when its shape is done, so the same template may appear
// twice side by side, but not inside itself. Read errors are dropped.
TemplateShape TemplateChecker::RawShapeOf(const ResourceLibrary& library, const json& node, const std::string& fallbackName,
                                         int level, std::vector<std::string>& visiting) {
    NestedShape nested = [&](const std::string& path) -> std::optional<TemplateShape> {
        if (std::find(visiting.begin(), visiting.end(), path) != visiting.end()) return std::nullopt;
        std::string ignored;
        auto root = datafile::ReadJson(library.assets_ / "resources" / (path + ".json"), path, ignored);
        if (!root) return std::nullopt;
        visiting.push_back(path);
        TemplateShape shape = RawShapeOf(library, *root, fs::path(path).filename().string(), level, visiting);
        visiting.pop_back();
        return shape;
    };
    return ShapeFrom(node, fallbackName, level, nested);
}

// `self` must be the shape built from this very node, while `scope` is the shape of the outermost
// object and stays the same all the way down, since references start at the root. `path` is used
// to name the object in messages and is handed to the field checks.
void TemplateChecker::CheckObject(const json& node, const std::string& path, const TemplateShape& scope,
                                  const TemplateShape& self, int level) {
    std::string where = file_ + ": object " + Quote(path);
    if (level > kMaxDepth) {
        problems_.push_back(where + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels here");
        return;
    }
    if (!node.is_object()) {
        problems_.push_back(where + ": expected an object, got " + detail::Describe(node));
        return;
    }
    bool instance = IsTemplateInstance(node);
    static const std::vector<std::string> kObjectKeys = {"name",     "active",     "tag",      "layer",   "position",
                                                         "rotation", "components", "children", "template"};
    static const std::vector<std::string> kInstanceKeys = {"template", "name", "active", "position", "rotation"};
    // An instance may change only its name, activity and placement; tag, layer, components and
    // children come from the template, so those keys are refused on it.
    const auto& allowed = instance ? kInstanceKeys : kObjectKeys;
    for (auto& [key, value] : node.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            problems_.push_back(where + ": " +
                                (instance ? "an instance of a template takes only \"name\", \"active\", "
                                            "\"position\" and \"rotation\" besides it, not " + Quote(key)
                                          : "unknown key " + Quote(key)));
            continue;
        }
        if (auto problem = CheckObjectValue(key, value); !problem.empty())
            problems_.push_back(where + ": " + Quote(key) + ": " + problem);
    }
    if (instance) {
        // The instance itself takes the place of the template's root, hence the minus one. At
        // level 27, a template of height 3 gives 26 + 3 = 29 and passes, while height 4 gives 30
        // and is reported. The height counts only once the template has loaded, as otherwise the
        // shape is incomplete.
        if (CheckNestedTemplate(node["template"], where) && level - 1 + self.Height() > kMaxDepth)
            problems_.push_back(where + ": with the template " + Quote(node["template"].get<std::string>()) +
                                ", objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        // What is inside the template is checked for its own file, so the walk stops here.
        return;
    }
    // References and finds go by name; a nameless object can't be reached.
    if (self.name.empty()) problems_.push_back(where + ": an object needs a \"name\"");
    // A list of the wrong kind or length was already reported by CheckObjectValue above, so it is
    // passed over silently here.
    if (node.contains("components") && node["components"].is_array() && node["components"].size() <= kMaxListLength) {
        auto& components = node["components"];
        for (std::size_t i = 0; i < components.size(); ++i) CheckComponent(components[i], i, where, path, scope);
    }
    if (node.contains("children") && node["children"].is_array()) {
        auto& children = node["children"];
        // The shape may have fewer children than the JSON: none at all when the list is too long.
        // The second bound keeps the index inside both.
        for (std::size_t i = 0; i < children.size() && i < self.children.size(); ++i) {
            const TemplateShape& child = self.children[i];
            // A nameless child still needs a place in messages, so the third one appears as
            // children[2].
            std::string name = child.name.empty() ? "children[" + std::to_string(i) + "]" : child.name;
            CheckObject(children[i], path + "/" + name, scope, child, level + 1);
        }
    }
}

// Returns the problem's text, or an empty string when the value is fine; the caller adds file,
// object and key. None of these values holds a reference, so an empty field context is enough.
std::string TemplateChecker::CheckObjectValue(const std::string& key, const json& value) {
    FieldContext none;
    if (key == "name") {
        if (!value.is_string() || value.get<std::string>().empty())
            return "expected a name, got " + detail::Describe(value);
        // The slash separates names in reference paths: an object named "Panel/PlayButton" would
        // be looked for as PlayButton inside Panel.
        if (value.get<std::string>().find('/') != std::string::npos) return "a name can't hold \"/\"";
        return "";
    }
    if (key == "active") return detail::FieldTraits<bool>::Check(value, none);
    if (key == "tag") return detail::FieldTraits<std::string>::Check(value, none);
    if (key == "layer") {
        if (!value.is_string()) return "expected a layer name, got " + detail::Describe(value);
        return Layers::NameToLayer(value.get<std::string>()) < 0 ? "no layer is named " + value.dump() : "";
    }
    if (key == "position" || key == "rotation") {
        // The range is looked at only after the value is known to be a proper vector.
        if (auto problem = detail::FieldTraits<Vector3>::Check(value, none); !problem.empty()) return problem;
        return detail::RangeProblem<Vector3>(value, key == "position" ? kPositionRange : kRotationRange);
    }
    // Only the list itself is judged here; CheckObject goes through its entries.
    if (key == "components" || key == "children") return detail::CheckListLength(value);
    if (key == "template")
        return value.is_string() ? datafile::NameProblem(value.get<std::string>(), "resource path")
                                 : "expected a template's resource path, got " + detail::Describe(value);
    return "";
}

bool TemplateChecker::CheckNestedTemplate(const json& value, const std::string& where) {
    if (!value.is_string()) return false;
    auto path = value.get<std::string>();
    if (!datafile::NameProblem(path, "resource path").empty()) return false;  // reported with the key
    // loading_ holds the templates whose checks are still under way. If A places B and B places A,
    // the reference back to A is found while A is still in the set, and is reported in B's file.
    if (library_.loading_.contains(path)) {
        problems_.push_back(where + ": the template " + Quote(path) + " would contain itself");
        return false;
    }
    if (library_.loading_.size() >= static_cast<std::size_t>(kMaxDepth)) {
        problems_.push_back(where + ": templates nest deeper than " + std::to_string(kMaxDepth) + " levels here");
        return false;
    }
    if (library_.Load(path)) return true;
    const fs::path relative = fs::path("resources") / (path + ".json");
    const fs::path file = library_.assets_ / relative;
    std::error_code missing;
    // With an error_code, exists doesn't throw. A plain missing file goes to the first branch,
    // whereas another failure, such as a folder that may not be entered, leaves its error in
    // `missing` and is reported as unreadable.
    const bool exists = fs::exists(file, missing);
    if (!exists && (!missing || missing == std::errc::no_such_file_or_directory)) {
        problems_.push_back(where + ": no template at resource path " + Quote(path));
    } else if (std::string unreadable = missing ? missing.message() : InputFile::Problem(file, InputFile::kMaxContentBytes);
               !unreadable.empty()) {
        // Its own check never reads it, so the reference says what its file is.
        problems_.push_back(where + ": the template " + Quote(path) + " cannot be read from " +
                            library_.DisplayName(relative) + ": " + unreadable);
    } else {
        // The file can be read but did not load, so the fault lies in its contents, and this line
        // only points there.
        problems_.push_back(where + ": the template " + Quote(path) + std::string(kProblemsOfItsOwn));
    }
    return false;
}


// A path beginning with "/" is looked up among scene roots, any other path from `scope`. The roots
// are those given by SetSceneRoots, or the library's roots of every scene when none were set.
std::pair<bool, const TemplateShape*> TemplateChecker::Resolve(std::string_view path, const TemplateShape& scope) const {
    if (path.starts_with('/')) {
        // A template may be placed in any scene: the path must lead somewhere in one of them.
        const std::vector<TemplateShape>& roots = sceneRoots_ ? *sceneRoots_ : library_.SceneRootShapes();
        auto [name, rest] = FirstName(path.substr(1));
        for (auto& r : roots)
            if (r.name == name) {
                const TemplateShape* s = r.Find(rest);
                return {s != nullptr, s};
            }
        return {false, nullptr};
    }
    const TemplateShape* s = scope.Find(path);
    return {s != nullptr, s};
}

// The callbacks capture this checker and `scope` by reference, so the context must not outlive
// either one.
FieldContext TemplateChecker::Context(const std::string& objectPath, const TemplateShape& scope) {
    FieldContext c;
    c.file = file_;
    c.objectPath = objectPath;
    c.pathExists = [this, &scope](std::string_view p) { return Resolve(p, scope).first; };
    c.pathHasComponent = [this, &scope](std::string_view p, bool (*matches)(Component&)) {
        const TemplateShape* s = Resolve(p, scope).second;
        // A path to no object counts as a match, so that pathExists alone answers for it and the
        // fault isn't described a second time as a missing component.
        if (!s) return true;
        for (auto& kind : s->kinds)
            if (const TypeInfo* info = TypeRegistry::Global().Find(kind))
                if (matches(*info->create())) return true;
        return false;
    };
    c.templateExists = [this](std::string_view p) {
        if (!datafile::NameProblem(p, "resource path").empty()) return false;
        // A template that is still being checked counts as existing. Unlike placing a template
        // inside itself, a field that merely refers to its own template makes no endless nesting.
        if (library_.loading_.contains(p) || library_.Load(p)) return true;
        // One with problems of its own is reported for its own file; one that is no file (a
        // folder, a FIFO, a loop of links) has no check of its own and is no template.
        std::error_code missing;
        return fs::is_regular_file(library_.assets_ / "resources" / (std::string(p) + ".json"), missing);
    };
    return c;
}

void TemplateChecker::CheckComponent(const json& c, std::size_t index, const std::string& where, const std::string& path,
                    const TemplateShape& scope) {
    // Until the kind is known to be registered, messages name the component by its index;
    // afterwards they use the kind. Without a registered kind there is nothing to check fields or
    // bindings against, so the earlier faults end the check.
    std::string at = where + ": component " + std::to_string(index);
    if (!c.is_object()) {
        problems_.push_back(at + ": expected {\"type\": ..., \"fields\": {...}}, got " + detail::Describe(c));
        return;
    }
    if (!c.contains("type") || !c["type"].is_string()) {
        problems_.push_back(at + ": \"type\": expected a component's kind, got " +
                            (c.contains("type") ? detail::Describe(c["type"]) : std::string("nothing")));
        return;
    }
    auto kind = c["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(kind);
    if (!info) {
        problems_.push_back(at + ": unknown component kind " + Quote(kind));
        return;
    }
    at = where + ": component " + kind;
    for (auto& [key, value] : c.items())
        if (key != "type" && key != "fields" && key != "onClick")
            problems_.push_back(at + ": unknown key " + Quote(key));
    if (c.contains("fields")) {
        auto& fields = c["fields"];
        if (!fields.is_object()) {
            problems_.push_back(at + ": \"fields\": expected an object, got " + detail::Describe(fields));
        } else {
            FieldContext context = Context(path, scope);
            for (auto& [name, value] : fields.items()) {
                const FieldInfo* field = info->FindField(name);
                if (!field) {
                    problems_.push_back(at + ": unknown field " + Quote(name));
                    continue;
                }
                if (auto problem = field->check(value, context); !problem.empty())
                    problems_.push_back(at + ": field " + Quote(name) + ": " + problem);
            }
        }
    }
    // Bindings are checked even when "fields" is malformed, so both faults show up in one run.
    if (c.contains("onClick")) CheckBindings(c["onClick"], *info, at, scope);
}

void TemplateChecker::CheckBindings(const json& list, const TypeInfo& info, const std::string& at, const TemplateShape& scope) {
    // The registry is asked for a temporary component because the test is on its class: a kind
    // takes "onClick" if its component is a CallTarget, whatever the kind is called.
    auto made = info.create();
    if (!dynamic_cast<CallTarget*>(made.get())) {
        problems_.push_back(at + ": \"onClick\" belongs on a Button only");
        return;
    }
    if (!list.is_array()) {
        problems_.push_back(at + ": \"onClick\": expected a list, got " + detail::Describe(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string entry = at + ": onClick entry " + std::to_string(i) + ": ";
        const json& e = list[i];
        // Exactly three entries, with all three names present, also rules out any extra key. The
        // running && keeps e[key] from being reached on something that isn't an object or lacks
        // the key.
        bool wellFormed = e.is_object() && e.size() == 3;
        for (const char* key : {"target", "component", "method"})
            wellFormed = wellFormed && e.contains(key) && e[key].is_string();
        if (!wellFormed) {
            problems_.push_back(entry + "expected {\"target\": path, \"component\": kind, \"method\": name}, got " +
                                detail::Describe(e));
            continue;
        }
        auto target = e["target"].get<std::string>();
        auto kind = e["component"].get<std::string>();
        auto method = e["method"].get<std::string>();
        auto [found, shape] = Resolve(target, scope);
        const TypeInfo* targetInfo = TypeRegistry::Global().Find(kind);
        // Each entry gets at most one message, for the first test that fails: object, kind,
        // method, then whether the object has that component. For target "", component "StartUI",
        // method "OnPlay_Pressed", the root is found first, then the kind and its method, and
        // lastly the root must carry a StartUI.
        if (!found)
            problems_.push_back(entry + "no object at path " + Quote(target));
        else if (!targetInfo)
            problems_.push_back(entry + "unknown component kind " + Quote(kind));
        else if (!targetInfo->FindMethod(method))
            problems_.push_back(entry + "component " + kind + " has no method " + Quote(method));
        else if (shape && !shape->Has(kind))
            problems_.push_back(entry + "the object at path " + Quote(target) + " has no component " + kind);
    }
}

// A scene file, checked; nullopt when it has problems.
std::optional<json> TemplateChecker::CheckScene(ResourceLibrary& library, const fs::path& file, const std::string& display,
                                                    std::vector<std::string>& problems) {
    // The list may already hold problems of other files, so success is judged by whether it has
    // grown, not by whether it is empty.
    std::size_t before = problems.size();
    std::string problem;
    std::optional<json> scene = datafile::ReadJson(file, display, problem);
    if (!scene) {
        problems.push_back(problem);
        return std::nullopt;
    }
    if (!scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
        problems.push_back(display + ": expected {\"objects\": [...]}, got " + detail::Describe(*scene));
        return std::nullopt;
    }
    // A list too long is refused before any shape is built or any template loaded for it.
    if (auto tooMany = detail::CheckListLength((*scene)["objects"]); !tooMany.empty()) {
        problems.push_back(display + ": \"objects\": " + tooMany);
        return std::nullopt;
    }
    for (auto& [key, value] : scene->items())
        if (key != "objects") problems.push_back(display + ": unknown key " + Quote(key));
    TemplateChecker checker(library, display, problems);
    auto& objects = (*scene)["objects"];
    std::vector<TemplateShape> shapes;
    // All shapes are built before the first object is checked, because "/Name" may refer to an
    // object further down the list.
    for (auto& o : objects) shapes.push_back(checker.ShapeOf(o, ""));
    checker.SetSceneRoots(&shapes);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TemplateShape& s = shapes[i];
        std::string path = s.name.empty() ? "objects[" + std::to_string(i) + "]" : s.name;
        // Each object at the top of a scene is its own scope: a path without a leading "/" starts
        // at that object, and its siblings are reached only through "/Name".
        checker.CheckObject(objects[i], path, s, s);
    }
    if (problems.size() != before) return std::nullopt;
    return scene;
}

}  // namespace engine
