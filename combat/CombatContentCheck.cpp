#include "combat/CombatContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "audio/MultiAudioSourceController.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/NinjaStar.h"
#include "combat/Player.h"
#include "engine/data/DataFile.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Template.h"

namespace velkaro {

namespace fs = std::filesystem;

namespace {

// The names the lessons ask for, by level.
const std::vector<std::pair<int, std::vector<std::string>>> kLessonNames = {
    {1, {"Harpy", "Oni"}}, {2, {"Ninja", "Kappa"}}, {3, {"Tengu"}}};

class Checker {
public:
    Checker(const engine::Template& t, std::string file, std::vector<std::string>& problems)
        : t_(t), file_(std::move(file)), problems_(problems) {}

    void Problem(const std::string& field, const std::string& what) {
        problems_.push_back(file_ + ": object \"" + t_.Name() + "\": \"" + field + "\": " + what);
    }

    bool RootHas(std::string_view kind) const {
        const nlohmann::json& root = t_.Root();
        if (!root.contains("components") || !root["components"].is_array()) return false;
        for (auto& c : root["components"])
            if (c.is_object() && c.contains("type") && c["type"] == kind) return true;
        return false;
    }

    // The value the root's component of that kind gives the field in data, or null.
    nlohmann::json FieldData(std::string_view kind, std::string_view field) const {
        for (auto& c : t_.Root()["components"])
            if (c.is_object() && c.contains("type") && c["type"] == kind && c.contains("fields") &&
                c["fields"].contains(field))
                return c["fields"][std::string(field)];
        return nullptr;
    }

    // Every named clip must be one the object's own controller holds.
    void ClipsHeld(const std::vector<std::pair<std::string, std::string>>& clips) {
        auto controller = t_.Peek<MultiAudioSourceController>();
        std::set<std::string> held;
        if (controller)
            for (const engine::AudioClip* clip : controller->soundsToPlay)
                if (clip) held.insert(clip->name);
        for (auto& [field, clip] : clips) {
            if (!controller)
                Problem(field, "names the clip \"" + clip + "\", but the object carries no MultiAudioSourceController");
            else if (!held.contains(clip))
                Problem(field, "the clip \"" + clip + "\" is not held by the object's MultiAudioSourceController");
        }
    }

    void Spawner(const EnemySpawner& s) {
        const std::pair<const char*, const std::vector<const engine::Template*>*> lists[] = {
            {"allEnemies", &s.allEnemies},       {"level1Enemies", &s.level1Enemies}, {"level2Enemies", &s.level2Enemies},
            {"level3Enemies", &s.level3Enemies}, {"level4Enemies", &s.level4Enemies}};
        for (auto& [field, list] : lists) {
            std::set<std::string> names;
            for (std::size_t i = 0; i < list->size(); ++i) {
                const engine::Template* e = (*list)[i];
                if (!e) {
                    Problem(field, "entry " + std::to_string(i) + " is empty");
                    continue;
                }
                names.insert(e->Name());
                if (!e->Peek<Enemy>())
                    Problem(field, "entry " + std::to_string(i) + ": the template at \"" + e->ResourcePath() +
                                       "\" carries no Enemy");
            }
            if (names.size() < 2)
                Problem(field, "holds " + std::to_string(names.size()) +
                                   (names.size() == 1 ? " name" : " names") +
                                   "; random spawning never makes the same kind twice in a row, so it needs at least two");
        }
        for (auto& [level, wanted] : kLessonNames) {
            const auto& list = *lists[level].second;
            for (auto& name : wanted)
                if (std::none_of(list.begin(), list.end(), [&name](auto* e) { return e && e->Name() == name; }))
                    Problem(lists[level].first, "the lesson of level " + std::to_string(level) + " asks for \"" + name +
                                                    "\", which the list lacks");
        }
        SpawnPoints();
    }

    void SpawnPoints() {
        static const char* kNames[] = {"Front", "Back", "Right", "Left"};
        nlohmann::json all = FieldData("EnemySpawner", "allSpawnPoints");
        const std::size_t count = all.is_array() ? all.size() : 0;
        for (std::size_t i = 0; i < 4; ++i)
            if (i >= count || all[i].is_null())
                Problem("allSpawnPoints", std::string("the spawn point \"") + kNames[i] + "\" (entry " + std::to_string(i) +
                                              ") is missing");
        nlohmann::json active = FieldData("EnemySpawner", "activeSpawnPoints");
        bool any = false;
        if (active.is_array())
            for (std::size_t i = 0; i < active.size(); ++i) {
                if (active[i].is_null())
                    Problem("activeSpawnPoints", "entry " + std::to_string(i) + " is empty");
                else
                    any = true;
            }
        if (!any) Problem("activeSpawnPoints", "random spawning needs at least one spawn point");
    }

    void PlayerData(const Player& p) {
        if (p.attackSFX.empty()) Problem("attackSFX", "needs at least one clip name");
        if (p.playerHurtSFX.empty()) Problem("playerHurtSFX", "needs at least one clip name");
        std::vector<std::pair<std::string, std::string>> clips;
        for (auto& c : p.attackSFX) clips.emplace_back("attackSFX", c);
        for (auto& c : p.playerHurtSFX) clips.emplace_back("playerHurtSFX", c);
        clips.insert(clips.end(), {{"cutEnemySFX", p.cutEnemySFX},
                                   {"getHitSFX", p.getHitSFX},
                                   {"activateBlockSFX", p.activateBlockSFX},
                                   {"deactivateBlockSFX", p.deactivateBlockSFX},
                                   {"blockImpactSFX", p.blockImpactSFX},
                                   {"duckSucessSFX", p.duckSucessSFX},
                                   {"duckSFX", p.duckSFX}});
        ClipsHeld(clips);
        if (FieldData("Player", "weapon").is_null()) Problem("weapon", "the sword object is not set");
    }

    void EnemyData(const Enemy& e, engine::ResourceLibrary& library) {
        std::vector<std::pair<std::string, std::string>> clips{{"footstepSFX", e.footstepSFX},
                                                               {"swingSFX", e.swingSFX},
                                                               {"deathSFX", e.deathSFX},
                                                               {"spawnSFX", e.spawnSFX},
                                                               {"injurySFX", e.injurySFX},
                                                               {"deflectAttackSFX", e.deflectAttackSFX},
                                                               {"vulnerableSFX", e.vulnerableSFX}};
        if (!e.windupSFX.empty()) clips.emplace_back("windupSFX", e.windupSFX);
        ClipsHeld(clips);
        if (e.hasThrowable && !library.Load(Enemy::kStarResource))
            Problem("hasThrowable", std::string("the star template at \"") + Enemy::kStarResource + "\" is missing");
    }

    void Star(const NinjaStar& s) { ClipsHeld({{"starWarningSFX", s.starWarningSFX}, {"starFlyingSFX", s.starFlyingSFX}}); }

private:
    const engine::Template& t_;
    std::string file_;
    std::vector<std::string>& problems_;
};

// Each sound of a multi-source controller takes its volume, loop, start and kind from the lists
// beside it, entry by entry: a shorter list leaves the sounds past its end unmade, mid-round.
void CheckSoundLists(const nlohmann::json& node, const std::string& file, const std::string& path, int level,
                     std::vector<std::string>& problems) {
    if (!node.is_object() || level > 64 || engine::datafile::IsTemplateInstance(node)) return;
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"]) {
            if (!c.is_object() || !c.contains("type") || c["type"] != "MultiAudioSourceController" || !c.contains("fields"))
                continue;
            const nlohmann::json& f = c["fields"];
            const std::size_t sounds = f.contains("soundsToPlay") && f["soundsToPlay"].is_array() ? f["soundsToPlay"].size() : 0;
            for (const char* list : {"volume", "loop", "playOnAwake", "audioType"}) {
                const std::size_t n = f.contains(list) && f[list].is_array() ? f[list].size() : 0;
                if (n < sounds)
                    problems.push_back(file + ": object \"" + path + "\": component MultiAudioSourceController: \"" + list +
                                       "\": holds " + std::to_string(n) + " values, but \"soundsToPlay\" holds " +
                                       std::to_string(sounds));
            }
        }
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"])
            if (child.is_object() && child.contains("name") && child["name"].is_string())
                CheckSoundLists(child, file, path + "/" + child["name"].get<std::string>(), level + 1, problems);
}

}  // namespace

std::vector<std::string> CheckCombatContent(engine::ResourceLibrary& library) {
    std::vector<std::string> problems;
    const fs::path resources = library.AssetsFolder() / "resources";
    const fs::path folderName = (library.AssetsFolder() / "").parent_path().filename();
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(resources, ec))
        for (auto& entry : fs::recursive_directory_iterator(resources, ec))
            if (std::error_code kind; entry.is_regular_file(kind) && entry.path().extension() == ".json")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    for (auto& file : files) {
        const std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        const engine::Template* t = library.Load(path);
        if (!t) continue;  // the template check reports it
        Checker check(*t, (folderName / t->File()).generic_string(), problems);
        CheckSoundLists(t->Root(), (folderName / t->File()).generic_string(), t->Name(), 1, problems);
        if (check.RootHas("EnemySpawner"))
            if (auto s = t->Peek<EnemySpawner>()) check.Spawner(*s);
        if (check.RootHas("Player"))
            if (auto p = t->Peek<Player>()) check.PlayerData(*p);
        if (check.RootHas("Enemy"))
            if (auto e = t->Peek<Enemy>()) check.EnemyData(*e, library);
        if (check.RootHas("NinjaStar"))
            if (auto s = t->Peek<NinjaStar>()) check.Star(*s);
    }
    return problems;
}

}  // namespace velkaro
