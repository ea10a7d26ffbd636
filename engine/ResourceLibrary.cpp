/*
 * Turns JSON files in the assets folder into live objects: templates from "resources", whole
 * scenes from "scenes". A file is parsed, outlined as a tree of TemplateShapes and checked against
 * that outline, and is built only if no problem was found. Load keeps a template or its problems
 * for later calls, while a scene is read afresh for each build. Instancer then creates the objects
 * unawoken and sets plain fields, Finish resolves references and button calls, and waking the
 * roots comes last. Checker and library share loading_, the templates now being checked, which
 * ends the recursion when one contains itself.
 */
#include "engine/ResourceLibrary.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/ui/Button.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Puts one problem on each line; CheckAll splits the text at these newlines again.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// Reads a JSON file, comments allowed; on failure `problem` names the line and column.
std::optional<json> ReadJson(const fs::path& file, const std::string& display, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = display + ": can't be read";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // The arguments after the text are: no callback, throw on a syntax error, skip comments.
        // The throw is what brings the byte offset to the handler below.
        return json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        // The library's text reads "[json...] parse error at line L, column C: reason", C being the end
        // of the token it choked on; the start of the token is where a designer looks.
        std::string what = e.what();
        // Cuts the library's own position off the front, since a different one is worked out
        // below. If the text doesn't have the expected form it is kept whole.
        if (auto at = what.find("column "); at != std::string::npos)
            if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
        std::size_t end = std::min<std::size_t>(e.byte, text.size());
        std::size_t start = end > 0 ? end - 1 : 0;
        auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+'; };
        // Walks back to the first character of a number or word. In "[1 250]" with e.byte 6, start
        // is 5, the "0"; it moves back to 3, the "2", and column 4 is reported.
        if (start < text.size() && word(text[start]))
            while (start > 0 && word(text[start - 1])) --start;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < start; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        problem = display + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return std::nullopt;
    }
}

bool IsTemplateInstance(const json& node) { return node.is_object() && node.contains("template"); }

// Splits "A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> FirstName(std::string_view path) {
    // "A/B/C" gives "A" and "B/C"; "C" gives "C" and an empty rest, which is what ends the loop in
    // TemplateShape::Find. Both views point into the caller's string.
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

// --- checking ------------------------------------------------------------------------------------

// What a file's objects are called and which kinds of component they carry, nested templates
// included: references and bindings are checked against it.
struct TemplateShape {
    std::string name;
    std::vector<std::string> kinds;
    std::vector<TemplateShape> children;

    // Compares registered names exactly, as Instancer::Bind does when it picks the component, so a
    // base kind doesn't stand for a derived one.
    bool Has(std::string_view kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    // Goes down one name at a time. An empty path is the object itself, and null means a name was
    // not found. Among children of the same name the first one is taken, without trying the
    // others. The pointer is into this tree and lasts only as long as it does.
    const TemplateShape* Find(std::string_view path) const {
        const TemplateShape* at = this;
        while (!path.empty()) {
            auto [first, rest] = FirstName(path);
            const TemplateShape* next = nullptr;
            for (auto& c : at->children)
                if (c.name == first) {
                    next = &c;
                    break;
                }
            if (!next) return nullptr;
            at = next;
            path = rest;
        }
        return at;
    }
};

// Checks one file in two passes: ShapeOf outlines the whole tree first, then CheckObject goes
// through the nodes and resolves paths in that outline, so a reference may name an object that
// stands later in the file. Problems are appended to the caller's list, and an unchanged list
// means the file passed.
class TemplateChecker {
public:
    TemplateChecker(ResourceLibrary& library, std::string file, std::vector<std::string>& problems)
        : library_(library), file_(std::move(file)), problems_(problems) {}

    // Tolerates every fault: the checks that follow report them.
    TemplateShape ShapeOf(const json& node, const std::string& fallbackName) {
        TemplateShape s;
        if (!node.is_object()) return s;
        if (IsTemplateInstance(node)) {
            if (node["template"].is_string()) {
                auto path = node["template"].get<std::string>();
                s.name = fs::path(path).filename().string();
                // A template still being checked is not loaded again: it is in neither cache yet,
                // so Load would start over on it without end. Its shape stays a bare name, and
                // CheckNestedTemplate reports the cycle.
                if (!library_.loading_.contains(path))
                    if (const Template* t = library_.Load(path)) s = ShapeOf(t->Root(), t->Name());
            }
            // The instance's own name comes last because it wins. For a template "props/Crate" the
            // name is first "Crate", then the one its root gives, then the one written here.
            if (node.contains("name") && node["name"].is_string()) s.name = node["name"].get<std::string>();
            return s;
        }
        s.name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : fallbackName;
        if (node.contains("components") && node["components"].is_array())
            for (auto& c : node["components"])
                if (c.is_object() && c.contains("type") && c["type"].is_string()) s.kinds.push_back(c["type"]);
        // One shape is added for each child, even a malformed one, because CheckObject pairs
        // children with shapes by index.
        if (node.contains("children") && node["children"].is_array())
            for (auto& c : node["children"]) s.children.push_back(ShapeOf(c, ""));
        return s;
    }

    // Scene roots, for "/Name" references; none while checking a template.
    void SetSceneRoots(const std::vector<TemplateShape>* roots) { sceneRoots_ = roots; }

    // `scope` is the shape of the root object that relative paths start from and stays the same
    // all the way down; `self` is the shape of this node. An unknown key or a bad value doesn't
    // stop the check, so one run lists as many problems as it can.
    void CheckObject(const json& node, const std::string& path, const TemplateShape& scope, const TemplateShape& self) {
        std::string where = file_ + ": object " + Quote(path);
        if (!node.is_object()) {
            problems_.push_back(where + ": expected an object, got " + detail::Describe(node));
            return;
        }
        bool instance = IsTemplateInstance(node);
        static const std::vector<std::string> kObjectKeys = {"name",     "active",     "tag",      "layer",   "position",
                                                             "rotation", "components", "children", "template"};
        static const std::vector<std::string> kInstanceKeys = {"template", "name", "active", "position", "rotation"};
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
        // The contents of a nested template are checked by its own Load, under its own file name,
        // so the walk doesn't go into it here.
        if (instance) {
            CheckNestedTemplate(node["template"], where);
            return;
        }
        // References and finds go by name; a nameless object can't be reached.
        if (self.name.empty()) problems_.push_back(where + ": an object needs a \"name\"");
        if (node.contains("components") && node["components"].is_array()) {
            auto& components = node["components"];
            for (std::size_t i = 0; i < components.size(); ++i) CheckComponent(components[i], i, where, path, scope);
        }
        if (node.contains("children") && node["children"].is_array()) {
            auto& children = node["children"];
            for (std::size_t i = 0; i < children.size() && i < self.children.size(); ++i) {
                const TemplateShape& child = self.children[i];
                // A child without a name is shown by its position, such as "Root/children[2]", so
                // that the message still leads to it.
                std::string name = child.name.empty() ? "children[" + std::to_string(i) + "]" : child.name;
                CheckObject(children[i], path + "/" + name, scope, child);
            }
        }
    }

private:
    // Returns what is wrong with the value, or an empty string when it is fine. CheckObject has
    // already turned away keys that the node may not have.
    std::string CheckObjectValue(const std::string& key, const json& value) {
        FieldContext none;
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                return "expected a name, got " + detail::Describe(value);
            if (value.get<std::string>().find('/') != std::string::npos) return "a name can't hold \"/\"";
            return "";
        }
        if (key == "active") return detail::FieldTraits<bool>::Check(value, none);
        if (key == "tag") return detail::FieldTraits<std::string>::Check(value, none);
        if (key == "layer") {
            if (!value.is_string()) return "expected a layer name, got " + detail::Describe(value);
            // A negative number from NameToLayer means there is no such layer. Instancer passes
            // the number straight to SetLayer, so unknown names have to be stopped here.
            return LayerMask::NameToLayer(value.get<std::string>()) < 0 ? "no layer is named " + value.dump() : "";
        }
        if (key == "position" || key == "rotation") return detail::FieldTraits<Vector3>::Check(value, none);
        if (key == "components" || key == "children")
            return value.is_array() ? "" : "expected a list, got " + detail::Describe(value);
        if (key == "template")
            return value.is_string() ? "" : "expected a template's resource path, got " + detail::Describe(value);
        return "";
    }

    void CheckNestedTemplate(const json& value, const std::string& where) {
        if (!value.is_string()) return;
        auto path = value.get<std::string>();
        // Must come before Load, which would recurse. If A holds B and B holds A, loading A loads
        // B, and B finds A in loading_ and is reported. Back in A, B is no longer loading but has
        // failed, so A gets the message about problems of its own.
        if (library_.loading_.contains(path)) {
            problems_.push_back(where + ": the template " + Quote(path) + " would contain itself");
            return;
        }
        if (library_.Load(path)) return;
        if (!fs::exists(library_.assets_ / "resources" / (path + ".json")))
            problems_.push_back(where + ": no template at resource path " + Quote(path));
        else
            problems_.push_back(where + ": the template " + Quote(path) + " has problems of its own");
    }

    // A reference path from `scope`: found (with its shape, when it can be known) or not.
    std::pair<bool, const TemplateShape*> Resolve(std::string_view path, const TemplateShape& scope) const {
        if (path.starts_with('/')) {
            if (!sceneRoots_) return {true, nullptr};  // the scene is not known yet
            auto [name, rest] = FirstName(path.substr(1));
            // Only the first root of that name is searched, even if a later one would hold the
            // rest of the path; Instancer::Resolve chooses in the same way.
            for (auto& r : *sceneRoots_)
                if (r.name == name) {
                    const TemplateShape* s = r.Find(rest);
                    return {s != nullptr, s};
                }
            return {false, nullptr};
        }
        const TemplateShape* s = scope.Find(path);
        return {s != nullptr, s};
    }

    // Gives the field checks their way to ask about paths and templates. The functions hold
    // `scope` by reference and this checker by pointer, so the context must not outlive either of
    // them.
    FieldContext Context(const std::string& objectPath, const TemplateShape& scope) {
        FieldContext c;
        c.file = file_;
        c.objectPath = objectPath;
        c.pathExists = [this, &scope](std::string_view p) { return Resolve(p, scope).first; };
        c.pathHasComponent = [this, &scope](std::string_view p, bool (*matches)(Component&)) {
            const TemplateShape* s = Resolve(p, scope).second;
            // With no shape there is nothing to judge: the scene isn't known yet, or the object is
            // missing, which pathExists tells.
            if (!s) return true;
            for (auto& kind : s->kinds)
                if (const TypeInfo* info = TypeRegistry::Global().Find(kind))
                    if (matches(*info->create())) return true;
            return false;
        };
        c.templateExists = [this](std::string_view p) {
            if (library_.loading_.contains(p) || library_.Load(p)) return true;
            // One with problems of its own is reported for its own file.
            return fs::exists(library_.assets_ / "resources" / (std::string(p) + ".json"));
        };
        return c;
    }

    void CheckComponent(const json& c, std::size_t index, const std::string& where, const std::string& path,
                        const TemplateShape& scope) {
        // The index names the component until its kind is known; from then on the kind does.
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
            // Without a TypeInfo there are no fields or methods to compare with, so the rest of
            // this component goes unchecked until its kind is corrected.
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
        if (c.contains("onClick")) CheckBindings(c["onClick"], *info, at, scope);
    }

    void CheckBindings(const json& list, const TypeInfo& info, const std::string& at, const TemplateShape& scope) {
        // The cast on a sample instance also accepts kinds derived from Button, which comparing
        // names would not. AddComponent makes the same cast when it collects the bindings.
        auto made = info.create();
        if (!dynamic_cast<Button*>(made.get())) {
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
            // Three entries that include the three wanted keys leave no room for a fourth. The &&
            // in the loop matters too: indexing a const json object with an absent key is
            // undefined, so e[key] may be read only after contains.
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
            // The tests go from the target to the kind to the method, and the first failure is the
            // one reported. The last test needs a shape; for a "/Name" target in a template there
            // is none, and Bind finds out when the instance is built.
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

    ResourceLibrary& library_;
    std::string file_;
    std::vector<std::string>& problems_;
    const std::vector<TemplateShape>* sceneRoots_ = nullptr;
};

// A scene file, checked; nullopt when it has problems.
static std::optional<json> ReadScene(ResourceLibrary& library, const fs::path& file, const std::string& display,
                                     std::vector<std::string>& problems) {
    // The list may already hold problems from elsewhere, so success is judged by whether it grew,
    // not by whether it is empty.
    std::size_t before = problems.size();
    std::string problem;
    std::optional<json> scene = ReadJson(file, display, problem);
    if (!scene) {
        problems.push_back(problem);
        return std::nullopt;
    }
    if (!scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
        problems.push_back(display + ": expected {\"objects\": [...]}, got " + detail::Describe(*scene));
        return std::nullopt;
    }
    for (auto& [key, value] : scene->items())
        if (key != "objects") problems.push_back(display + ": unknown key " + Quote(key));
    TemplateChecker checker(library, display, problems);
    auto& objects = (*scene)["objects"];
    std::vector<TemplateShape> shapes;
    // All roots are outlined before any is checked, because a "/Name" reference in the first may
    // point to the last. The checker keeps a pointer to this list, so it must not change or go
    // away while checking goes on.
    for (auto& o : objects) shapes.push_back(checker.ShapeOf(o, ""));
    checker.SetSceneRoots(&shapes);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TemplateShape& s = shapes[i];
        std::string path = s.name.empty() ? "objects[" + std::to_string(i) + "]" : s.name;
        // Each root is its own scope: relative paths start from it, and only a leading "/" reaches
        // the other roots.
        checker.CheckObject(objects[i], path, s, s);
    }
    if (problems.size() != before) return std::nullopt;
    return scene;
}

// --- instancing ----------------------------------------------------------------------------------

namespace {

// Builds objects unawoken, sets plain fields as it goes, and references and bindings once every
// object exists, so that Awake and OnEnable see a complete instance.
class Instancer {
public:
    Instancer(World& world, ResourceLibrary& library) : world_(world), library_(library) {}

    // `overrides`: the name, activity and placement an instance of a template puts on its root.
    GameObject* Build(const json& node, GameObject* parent, GameObject* scope, const json* overrides,
                      const std::string& fallbackName) {
        if (IsTemplateInstance(node)) {
            const Template* t = library_.Load(node["template"].get<std::string>());
            if (!t) {
                Log::Error(library_.LastError());
                return nullptr;
            }
            const json* merged = &node;
            // This happens when a template's root is itself an instance of another template. The
            // outer values win: if the root says "name": "Boss" and Instantiate asks for
            // "Boss(Clone)", the merged node says "Boss(Clone)", while a position given only by
            // the root is kept.
            if (overrides) {
                merged_.push_back(node);
                for (auto& [k, v] : overrides->items()) merged_.back()[k] = v;
                merged = &merged_.back();
            }
            // The null scope makes the nested template's root the start of its own relative paths,
            // just as they were resolved when its file was checked.
            return Build(t->Root(), parent, nullptr, merged, t->Name());
        }
        // Looks in the overrides first and then in the node. Tag and layer below are read from the
        // node alone, since an instance isn't allowed to set them.
        auto read = [&](const char* key) -> const json* {
            if (overrides && overrides->contains(key)) return &(*overrides)[key];
            return node.contains(key) ? &node[key] : nullptr;
        };
        const json* name = read("name");
        GameObject* o = world_.CreateUnawoken(name ? name->get<std::string>() : fallbackName, parent);
        if (!scope) scope = o;
        // Done before any component or child is added, and long before the root is woken.
        if (auto* v = read("active"); v && !v->get<bool>()) o->SetActive(false);
        if (node.contains("tag")) o->SetTag(node["tag"].get<std::string>());
        if (node.contains("layer")) o->SetLayer(LayerMask::NameToLayer(node["layer"].get<std::string>()));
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
        if (node.contains("components"))
            for (auto& c : node["components"]) AddComponent(c, o, scope);
        if (node.contains("children"))
            for (auto& c : node["children"]) Build(c, o, scope, nullptr, "");
        return o;
    }

    // Scene roots are the first place a "/Name" reference looks.
    void AddRoot(GameObject* root) { roots_.push_back(root); }

    // References are applied before buttons are bound, and both need every object to exist
    // already. Call it before waking the roots, or Awake would run with references still unset.
    void Finish() {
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

private:
    struct Reference {
        Component* component;
        const FieldInfo* field;
        const json* value;
        GameObject* scope;
    };
    // Like Reference, it holds plain pointers to the component and the JSON entry, which are used
    // up in Finish. The lasting link to the target is the Handle made in Bind.
    struct Binding {
        Button* button;
        const json* entry;
        GameObject* scope;
    };

    void AddComponent(const json& c, GameObject* o, GameObject* scope) {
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
                // A reference may point to an object that hasn't been built yet, so it waits for
                // Finish; other fields are set at once.
                if (field->isReference)
                    references_.push_back({made, field, &value, scope});
                else
                    field->apply(*made, value, context);
            }
        if (c.contains("onClick"))
            if (auto* button = dynamic_cast<Button*>(made))
                for (auto& e : c["onClick"]) bindings_.push_back({button, &e, scope});
    }

    // The checker's Resolve works on shapes, this one on live objects. New roots come before those
    // already in the world, so that a scene's "/Name" finds its own object when an older one has
    // the same name. An instance of a template adds no roots and goes straight to the world.
    GameObject* Resolve(std::string_view path, GameObject* scope) const {
        if (!path.starts_with('/')) return scope->FindChild(path);
        auto [name, rest] = FirstName(path.substr(1));
        for (auto* r : roots_)
            if (r->Name() == name) return r->FindChild(rest);
        for (auto* r : world_.RootObjects())
            if (r->Name() == name) return r->FindChild(rest);
        return nullptr;
    }

    // Looks everything up again, because a "/Name" target in a template could not be checked
    // earlier. A failure is logged and leaves out this one call; the button and the rest of the
    // instance are still built.
    void Bind(const Binding& b) {
        auto kind = (*b.entry)["component"].get<std::string>();
        auto method = (*b.entry)["method"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Global().Find(kind);
        const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
        GameObject* target = Resolve((*b.entry)["target"].get<std::string>(), b.scope);
        Component* component = nullptr;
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
        // The button can outlive its target, so the call holds a Handle and asks it on each click.
        // Once it gives null the click does nothing.
        Handle<Component> handle(component);
        auto invoke = m->invoke;
        b.button->AddBoundCall({handle, method, [handle, invoke] {
                                    if (Component* c = handle.Get()) invoke(*c);
                                }});
    }

    World& world_;
    ResourceLibrary& library_;
    std::vector<Reference> references_;
    std::vector<Binding> bindings_;
    std::vector<GameObject*> roots_;
    std::deque<json> merged_;  // overrides merged into a nested instance's node; kept in place
};

}  // namespace

// --- the library ---------------------------------------------------------------------------------

ResourceLibrary::ResourceLibrary(fs::path assetsFolder) : assets_(std::move(assetsFolder)) {}

std::string ResourceLibrary::DisplayName(const fs::path& relative) const {
    // Appending "" ends the path in a separator whether or not it had one, so parent_path is the
    // folder itself. "game/assets" and "game/assets/" both give "assets", and messages read
    // "assets/resources/...".
    fs::path folder = (assets_ / "").parent_path().filename();
    return (folder / relative).generic_string();
}

// Returns the template, or null with the reason in lastError_. Success doesn't clear lastError_,
// so it is only meaningful right after a null. A file with problems is logged the first time and
// then answered from failures_ without reading or logging it again.
const Template* ResourceLibrary::Load(std::string_view resourcePath) {
    if (auto it = templates_.find(resourcePath); it != templates_.end()) return it->second.get();
    if (auto it = failures_.find(resourcePath); it != failures_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    std::string path(resourcePath);
    fs::path relative = fs::path("resources") / (path + ".json");
    std::string display = DisplayName(relative);
    if (path.empty() || !fs::is_regular_file(assets_ / relative)) {
        // Not cached: a caller may look for a template that is written later, as a test does.
        lastError_ = "no template at resource path " + Quote(path) + " (no file " + display + ")";
        return nullptr;
    }

    std::vector<std::string> problems;
    std::string problem;
    std::optional<json> root = ReadJson(assets_ / relative, display, problem);
    if (!root) {
        problems.push_back(problem);
    } else if (!root->is_object()) {
        problems.push_back(display + ": expected an object, got " + detail::Describe(*root));
    } else {
        std::string stem = fs::path(path).filename().string();
        // Has to be entered before ShapeOf, which already loads nested templates, and taken out
        // once the check is over. Left in, the path would make later uses of this template look
        // like a cycle.
        loading_.insert(path);
        TemplateChecker checker(*this, display, problems);
        TemplateShape shape = checker.ShapeOf(*root, stem);
        checker.CheckObject(*root, shape.name.empty() ? stem : shape.name, shape, shape);
        loading_.erase(path);
        if (problems.empty()) {
            // The name is settled before the JSON is moved into the Template. An instance at the
            // root can bring a name from the template it uses; otherwise the file's own name
            // serves.
            std::string name = shape.name.empty() ? stem : shape.name;
            auto t = std::make_unique<Template>(name, path, relative.generic_string(), std::move(*root));
            return templates_.emplace(path, std::move(t)).first->second.get();
        }
    }
    // Loading nested templates may have changed lastError_ in the meantime, so it is set here,
    // last, to this file's problems.
    lastError_ = Joined(problems);
    failures_.emplace(path, lastError_);
    if (!quiet_) Log::Error(lastError_);
    return nullptr;
}

// A null position or rotation keeps what the template says. Placement comes after the parent is
// set but before Finish and Wake, so Awake already sees the object in its final place with its
// references filled in.
GameObject* ResourceLibrary::Build(World& world, const Template& t, GameObject* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    Instancer instancer(world, *this);
    json overrides = json::object({{"name", t.Name() + "(Clone)"}});
    GameObject* root = instancer.Build(t.Root(), parent, nullptr, &overrides, t.Name());
    // A null root means that a template it is an instance of failed to load, which happens before
    // any object is created, so nothing has to be undone.
    if (!root) return nullptr;
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
    instancer.Finish();
    world.Wake(root);
    return root;
}

GameObject* ResourceLibrary::Instantiate(World& world, const Template& t, GameObject* parent) {
    return Build(world, t, parent, nullptr, nullptr);
}

GameObject* ResourceLibrary::Instantiate(World& world, const Template& t, Vector3 position, Quaternion rotation,
                                         GameObject* parent) {
    return Build(world, t, parent, &position, &rotation);
}

// A missing scene returns false without a log entry, while one with problems is logged. A single
// problem refuses the whole scene before anything is created, so the world never gets half of it.
bool ResourceLibrary::BuildScene(World& world, const std::string& name) {
    fs::path relative = fs::path("scenes") / (name + ".json");
    if (name.empty() || !fs::is_regular_file(assets_ / relative)) return false;
    std::vector<std::string> problems;
    std::optional<json> scene = ReadScene(*this, assets_ / relative, DisplayName(relative), problems);
    if (!scene) {
        Log::Error(Joined(problems));
        return false;
    }

    Instancer instancer(world, *this);
    std::vector<GameObject*> roots;
    for (auto& o : (*scene)["objects"])
        if (GameObject* root = instancer.Build(o, nullptr, nullptr, nullptr, "")) {
            roots.push_back(root);
            instancer.AddRoot(root);
        }
    // References may run between roots, so this waits until all of them are built and added.
    // `scene` must still be alive here, as the collected references point into it.
    instancer.Finish();
    // Waking is a loop of its own, so that the first root's Awake can already find the last root
    // complete.
    for (auto* root : roots) world.Wake(root);
    return true;
}

std::vector<std::string> ResourceLibrary::CheckAll() {
    std::vector<std::string> lines;
    // Splits the text into lines and keeps each different line once. "a\nb" adds "a", moves start
    // to 2 and adds "b"; the empty piece after a final newline is dropped.
    auto add = [&lines](const std::string& text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    };
    auto filesIn = [](const fs::path& folder) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return files;
        for (auto& e : fs::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        // Directory iteration has no fixed order; sorting makes the report come out the same on
        // each run.
        std::sort(files.begin(), files.end());
        return files;
    };

    // Turns logging back on however the function is left, also by an exception. It sets false
    // rather than the earlier value.
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{quiet_};
    quiet_ = true;
    for (auto& file : filesIn(assets_ / "resources")) {
        // Turns the file back into the key Load expects: "resources/props/Crate.json" becomes
        // "props/Crate", with forward slashes on every system.
        auto path = file.lexically_relative(assets_ / "resources").replace_extension().generic_string();
        if (!Load(path)) add(lastError_);
    }
    // Scenes come after the templates, so the templates they use are answered from the caches, and
    // a faulty template's own problems stand in the report before the scenes that mention it.
    for (auto& file : filesIn(assets_ / "scenes")) {
        std::vector<std::string> problems;
        ReadScene(*this, file, DisplayName(file.lexically_relative(assets_)), problems);
        for (auto& p : problems) add(p);
    }
    return lines;
}

}  // namespace engine
