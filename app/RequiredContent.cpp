#include "app/RequiredContent.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "audio/AudioType.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "core/GameConstants.h"
#include "core/ModeManager.h"
#include "engine/data/DataFile.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Template.h"
#include "engine/data/TemplateChecker.h"
#include "engine/data/TypeRegistry.h"

namespace velkaro {

namespace fs = std::filesystem;

void RequiredContent::Template(std::string resourcePath, std::string neededBy, std::string kind, std::string flag) {
    required_.push_back({false, std::move(resourcePath), std::move(neededBy), std::move(kind), {}, std::move(flag)});
}

namespace {

// Whether the template's root object carries a component of `kind`, following a root that is
// itself an instance of another template.
bool RootCarries(engine::ResourceLibrary& library, const engine::Template& t, const std::string& kind) {
    // Points into the loaded template's JSON and is moved from template to template, so nothing is
    // copied on the way down.
    const nlohmann::json* root = &t.Root();
    // The count ends a chain of templates that leads back to itself; such a root carries nothing.
    for (int level = 0; level < engine::TemplateChecker::kMaxDepth; ++level) {
        if (engine::datafile::IsTemplateInstance(*root)) {
            const engine::Template* nested =
                (*root)["template"].is_string() ? library.Load((*root)["template"].get<std::string>()) : nullptr;
            // A nested template that is not named by a string, or does not load, counts as
            // carrying nothing.
            if (!nested) return false;
            root = &nested->Root();
            continue;
        }
        // The key is tested before it is read, because operator[] on a const JSON object must not
        // be given a key that is absent.
        if (root->contains("components") && (*root)["components"].is_array())
            for (auto& c : (*root)["components"])
                if (c.is_object() && c.contains("type") && c["type"] == kind) return true;
        return false;
    }
    return false;
}

// Adds the component kinds of `node`, its children and the templates it is an instance of.
void KindsIn(engine::ResourceLibrary& library, const nlohmann::json& node, int level, std::set<std::string>& kinds) {
    if (level > engine::TemplateChecker::kMaxDepth || !node.is_object()) return;
    if (engine::datafile::IsTemplateInstance(node)) {
        if (!node["template"].is_string()) return;
        const std::string path = node["template"].get<std::string>();
        if (const engine::Template* t = library.Load(path)) return KindsIn(library, t->Root(), level + 1, kinds);
        // A template with problems of its own is read as written, so that its one fault is not
        // told again as every kind it carries gone missing.
        std::string ignored;
        if (engine::datafile::NameProblem(path, "resource path").empty())
            if (auto raw = engine::datafile::ReadJson(library.AssetsFolder() / "resources" / (path + ".json"), "", ignored))
                KindsIn(library, *raw, level + 1, kinds);
        return;
    }
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string()) kinds.insert(c["type"].get<std::string>());
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) KindsIn(library, child, level + 1, kinds);
}

// Adds the methods of `kind` that the buttons of `node`, its children and its templates call.
void BoundIn(engine::ResourceLibrary& library, const nlohmann::json& node, const std::string& kind, int level,
             std::set<std::string>& bound) {
    // The same walk and depth limit as KindsIn, but it gathers method names from "onClick" entries
    // in place of component kinds.
    if (level > engine::TemplateChecker::kMaxDepth || !node.is_object()) return;
    if (engine::datafile::IsTemplateInstance(node)) {
        if (node["template"].is_string())
            if (const engine::Template* t = library.Load(node["template"].get<std::string>()))
                BoundIn(library, t->Root(), kind, level + 1, bound);
        return;
    }
    // An entry counts only when its "component" is `kind`: a button that calls OnBack on some
    // other component does not bind this screen's OnBack.
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"])
            if (c.is_object() && c.contains("onClick") && c["onClick"].is_array())
                for (auto& e : c["onClick"])
                    if (e.is_object() && e.contains("component") && e["component"] == kind && e.contains("method") &&
                        e["method"].is_string())
                        bound.insert(e["method"].get<std::string>());
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"]) BoundIn(library, child, kind, level + 1, bound);
}

// Whether the root's component of `kind` sets `field` to true.
bool RootFlag(const nlohmann::json& root, const std::string& kind, const std::string& field) {
    if (!root.contains("components") || !root["components"].is_array()) return false;
    for (auto& c : root["components"])
        if (c.is_object() && c.contains("type") && c["type"] == kind)
            return c.contains("fields") && c["fields"].is_object() && c["fields"].contains(field) &&
                   c["fields"][field] == true;
    return false;
}

}  // namespace

void RequiredContent::Scene(std::string name, std::string neededBy, std::vector<std::string> kinds) {
    required_.push_back({true, std::move(name), std::move(neededBy), "", std::move(kinds), ""});
}

std::vector<std::string> RequiredContent::Missing(engine::ResourceLibrary& library) const {
    std::vector<std::string> lines;
    for (const Entry& e : required_) {
        fs::path relative = e.scene ? fs::path("scenes") / (e.name + ".json") : fs::path("resources") / (e.name + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(library.AssetsFolder() / relative, ec)) {
            lines.push_back(library.DisplayName(relative) + ": missing; it holds the " +
                            (e.scene ? "scene \"" : "template \"") + e.name + "\" that " + e.neededBy + " opens");
            continue;
        }
        if (!e.sceneKinds.empty()) {
            std::string ignored;  // a scene that does not read is reported with its file
            auto scene = engine::datafile::ReadJson(library.AssetsFolder() / relative, "", ignored);
            if (!scene || !scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) continue;
            std::set<std::string> kinds;
            for (auto& o : (*scene)["objects"]) KindsIn(library, o, 1, kinds);
            for (const std::string& kind : e.sceneKinds)
                if (!kinds.contains(kind))
                    lines.push_back(library.DisplayName(relative) + ": no object carries " + kind + ", which " + e.neededBy +
                                    " looks for in the scene \"" + e.name + "\"");
        }
        if (e.kind.empty()) continue;
        const engine::Template* t = library.Load(e.name);
        if (!t) continue;  // its own problems are reported with its file
        if (!RootCarries(library, *t, e.kind)) {
            lines.push_back(library.DisplayName(relative) + ": object " + engine::datafile::Quote(t->Name()) +
                            ": carries no " + e.kind + ", which " + e.neededBy + " looks for on the template's root");
            continue;
        }
        if (!e.flag.empty() && !RootFlag(t->Root(), e.kind, e.flag))
            lines.push_back(library.DisplayName(relative) + ": object " + engine::datafile::Quote(t->Name()) + ": component " +
                            e.kind + ": field " + engine::datafile::Quote(e.flag) + ": must be true for " + e.neededBy);
        // A screen's handlers ("On..."), each called by one of its buttons: one left unbound is a
        // button that does nothing, and a player who can never go on.
        if (!e.name.starts_with("UI/")) continue;
        const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(e.kind);
        if (!info) continue;
        std::set<std::string> bound;
        BoundIn(library, t->Root(), e.kind, 1, bound);
        for (const engine::MethodInfo& m : info->methods)
            if (m.name.starts_with("On") && !bound.contains(m.name))
                lines.push_back(library.DisplayName(relative) + ": object " + engine::datafile::Quote(t->Name()) +
                                ": no button's \"onClick\" calls " + e.kind + "." + m.name + ", which " + e.neededBy +
                                " needs pressed");
    }
    ScreensWhereNamed(library, lines);
    return lines;
}

void RequiredContent::ScreensWhereNamed(engine::ResourceLibrary& library, std::vector<std::string>& lines) const {
    std::set<std::string> screens;
    for (const Entry& e : required_)
        if (!e.scene && e.name == "UI/" + e.kind) screens.insert(e.kind);
    const fs::path resources = library.AssetsFolder() / "resources";
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(resources, ec))
        for (auto& entry : fs::recursive_directory_iterator(resources, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        const engine::Template* t = library.Load(path);
        if (!t) continue;  // its own problems are reported with its file
        const nlohmann::json& root = t->Root();
        if (!root.contains("components") || !root["components"].is_array()) continue;
        for (auto& c : root["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const std::string kind = c["type"].get<std::string>();
            if (screens.contains(kind) && path != "UI/" + kind)
                lines.push_back(library.DisplayName(file.lexically_relative(library.AssetsFolder())) + ": object " +
                                engine::datafile::Quote(t->Name()) + ": carries the screen " + kind +
                                ", whose template is \"UI/" + kind + "\"; a screen is only ever its own template");
        }
    }
}

std::vector<std::string> RequiredContent::SpokenScreens() const {
    // The block and duck gauges are parts of the play screen, placed with the fighters rather than
    // opened: its words stand for them.
    static constexpr std::string_view kParts[] = {"BlockIndicatorUI", "DuckIndicatorUI"};
    std::vector<std::string> out;
    for (const Entry& e : required_) {
        if (e.scene || !e.name.starts_with("UI/")) continue;
        std::string screen = e.name.substr(3);
        if (std::find(std::begin(kParts), std::end(kParts), screen) == std::end(kParts) &&
            std::find(out.begin(), out.end(), screen) == out.end())
            out.push_back(std::move(screen));
    }
    return out;
}

const RequiredContent& RequiredContent::Game() {
    static const RequiredContent content = [] {
        RequiredContent c;
        // Each scene holds the game manager with its screens' manager, the main one the fight.
        c.Scene(std::string(GameConstants::SCENE_SPLASH), "the game", {"GameManager", "MenuManager"});
        // The front end waits on the wearable's connection panel, the fight on the wearable's
        // sensors: without them the player can never go on.
        c.Scene(std::string(GameConstants::SCENE_MODESELECT), "the game",
                {"GameManager", "MenuManager", "WearableControl", "WearableRequirement", "ConnectionPanel"});
        // The gauges are placed in the fight's scene rather than opened: without them no block or
        // duck ever ends.
        c.Scene(std::string(GameConstants::SCENE_MAIN), "the game",
                {"GameManager", "MenuManager", "WearableControl", "WearableRequirement", "Player", "EnemySpawner",
                 "BlockIndicatorUI", "DuckIndicatorUI"});
        for (auto mode : {ModeManager::Mode::Splash, ModeManager::Mode::ModeSelect, ModeManager::Mode::Main}) {
            std::string name(ModeManager::ModeName(mode));
            c.Template("Modes/" + name + "Mode", "the mode manager's " + name + " mode", name + "Mode");
        }
        for (const char* screen : {"SplashUI", "StartUI", "BlankLoadingUI", "ModeSelectUI", "SettingsUI", "EnemiesUI",
                                   "WinnerUI", "LevelEndUI", "PlayerDiedUI", "ContinueUI", "GameTipUI", "RulesUI",
                                   "CalibrationUI", "BattleUI", "BlockIndicatorUI", "DuckIndicatorUI", "PauseUI"})
            c.Template(std::string("UI/") + screen, std::string("the screen ") + screen, screen);
        c.Template(EnemySpawner::kTutorialResource, "the enemy spawner's lessons", "FTUE");
        c.Template(Enemy::kStarResource, "a throwing enemy", "NinjaStar");
        // A 3D source that is not spatial plays every cue in the middle of the head: no enemy can
        // be found by ear.
        for (auto type : {AudioType::Audio2D, AudioType::Audio3D, AudioType::Speech, AudioType::Ambience, AudioType::Effect3D})
            c.Template(std::string("AudioSourceTemplate/") + AudioTypeName(type), "every multi-source audio controller",
                       "AudioSource", type == AudioType::Audio3D || type == AudioType::Effect3D ? "spatial" : "");
        return c;
    }();
    return content;
}

}  // namespace velkaro
