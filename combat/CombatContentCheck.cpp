/*
 * Loads every JSON template below the assets' resources folder, in path order, and gathers what is
 * wrong with the combat content as lines of text in one shared list. Checker and CheckSoundLists
 * judge a template alone, as soon as it is loaded. StallRules compares templates with each other,
 * so See only collects them during the walk and Check runs once after it. Typed values come from
 * Peek. References between objects, and fields whose absence matters, are read from the raw JSON.
 */
#include "combat/CombatContentCheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <filesystem>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "audio/MultiAudioSourceController.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/NinjaStar.h"
#include "combat/CombatRanges.h"
#include "combat/Player.h"
#include "combat/PlayerDevice.h"
#include "combat/PlayerWeapon.h"
#include "engine/data/DataFile.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"

namespace velkaro {

namespace fs = std::filesystem;

namespace {

// The names the lessons ask for, by level.
const std::vector<std::pair<int, std::vector<std::string>>> kLessonNames = {
    {1, {"Harpy", "Oni"}}, {2, {"Ninja", "Kappa"}}, {3, {"Tengu"}}};

// Holds only references, to the template and to the caller's problem list, so it must not outlive
// either. One is made for each template, and its checks run only once RootHas has found their
// component.
class Checker {
public:
    Checker(const engine::Template& t, std::string file, std::vector<std::string>& problems)
        : t_(t), file_(std::move(file)), problems_(problems) {}

    // Gives the same line shape as StallRules::Problem: the file, then the object, the field and
    // the fault, as in: object "Oni": "hasThrowable": the star template is missing.
    void Problem(const std::string& field, const std::string& what) {
        problems_.push_back(file_ + ": object \"" + t_.Name() + "\": \"" + field + "\": " + what);
    }

    // Looks at the root's own components, not at its children's. A missing or misshapen list
    // counts as not having the component.
    bool RootHas(std::string_view kind) const {
        const nlohmann::json& root = t_.Root();
        if (!root.contains("components") || !root["components"].is_array()) return false;
        for (auto& c : root["components"])
            if (c.is_object() && c.contains("type") && c["type"] == kind) return true;
        return false;
    }

    // The value the root's component of that kind gives the field in data, or null.
    nlohmann::json FieldData(std::string_view kind, std::string_view field) const {
        // The root must already have a components list, which is why callers reach this only after
        // RootHas. A component of the right kind that lacks the field is passed over.
        for (auto& c : t_.Root()["components"])
            if (c.is_object() && c.contains("type") && c["type"] == kind && c.contains("fields") &&
                c["fields"].contains(field))
                return c["fields"][std::string(field)];
        // An absent field and one written as null look the same to the caller, and both mean
        // unset.
        return nullptr;
    }

    // Every named clip must be one the object's own controller holds.
    void ClipsHeld(const std::vector<std::pair<std::string, std::string>>& clips) {
        // Without a controller every clip is told, each on its own field. An empty clip name is
        // not skipped here, so a caller must leave out an optional field that is empty.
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

    // Each of the five lists must hold real enemies of at least two different names, and the lists
    // of the lesson levels must also hold the enemies the lessons ask for.
    void Spawner(const EnemySpawner& s) {
        // The order matters: allEnemies sits at 0 so that a level's number is also the index of
        // its list, which the lesson check below relies on.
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
                // The name counts even when the template turns out to carry no Enemy, so that
                // fault is not told a second time as a shortage of names.
                names.insert(e->Name());
                if (!e->Peek<Enemy>())
                    Problem(field, "entry " + std::to_string(i) + ": the template at \"" + e->ResourcePath() +
                                       "\" carries no Enemy");
            }
            // Distinct names are counted, not entries: a list of two templates both named "Oni"
            // holds 1 name and is reported.
            if (names.size() < 2)
                Problem(field, "holds " + std::to_string(names.size()) +
                                   (names.size() == 1 ? " name" : " names") +
                                   "; random spawning never makes the same kind twice in a row, so it needs at least two");
        }
        for (auto& [level, wanted] : kLessonNames) {
            // Level 2 picks lists[2], which is level2Enemies. A level added to kLessonNames needs
            // its list at the matching index above.
            const auto& list = *lists[level].second;
            for (auto& name : wanted)
                if (std::none_of(list.begin(), list.end(), [&name](auto* e) { return e && e->Name() == name; }))
                    Problem(lists[level].first, "the lesson of level " + std::to_string(level) + " asks for \"" + name +
                                                    "\", which the list lacks");
        }
        SpawnPoints();
    }

    // Checks that the entries are there; where the points stand is judged later by
    // StallRules::SpawnPoints.
    void SpawnPoints() {
        static const char* kNames[] = {"Front", "Back", "Right", "Left"};
        nlohmann::json all = FieldData("EnemySpawner", "allSpawnPoints");
        const std::size_t count = all.is_array() ? all.size() : 0;
        // An absent list has count 0, so all four points are told. With three entries only entry
        // 3, "Left", is. The count is tested first, so all[i] is never read past the end.
        for (std::size_t i = 0; i < 4; ++i)
            if (i >= count || all[i].is_null())
                Problem("allSpawnPoints", std::string("the spawn point \"") + kNames[i] + "\" (entry " + std::to_string(i) +
                                              ") is missing");
        // Each empty entry is told, but one filled entry is enough for spawning. A list of nothing
        // but nulls gives a line for each entry and the line about needing a point as well.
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

    // The two list fields must hold at least one name each, and every name in them is checked like
    // the single clips. All are gathered first so that ClipsHeld builds the controller's set of
    // names once.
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
        // The weapon refers to another object, so the raw data is asked whether it was set at all.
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
        // The only optional clip of an enemy: an empty name means no windup sound. The other names
        // go in even when empty and are then reported as not held.
        if (!e.windupSFX.empty()) clips.emplace_back("windupSFX", e.windupSFX);
        ClipsHeld(clips);
        // The star template is needed only by enemies that throw, so others pass without it.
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
    // The caller passes level 1 for the root, so 64 levels are checked and deeper nesting ends the
    // recursion. An instance of another template is skipped along with everything below it.
    if (!node.is_object() || level > 64 || engine::datafile::IsTemplateInstance(node)) return;
    if (node.contains("components") && node["components"].is_array())
        for (auto& c : node["components"]) {
            if (!c.is_object() || !c.contains("type") || c["type"] != "MultiAudioSourceController" || !c.contains("fields"))
                continue;
            const nlohmann::json& f = c["fields"];
            // A missing or misshapen soundsToPlay counts as 0 sounds, and then no list can be too
            // short.
            const std::size_t sounds = f.contains("soundsToPlay") && f["soundsToPlay"].is_array() ? f["soundsToPlay"].size() : 0;
            for (const char* list : {"volume", "loop", "playOnAwake", "audioType"}) {
                // An absent list counts as 0 values. With 5 sounds, a "volume" of 4 values is
                // reported, while one of 6 passes because the extra value leaves no sound without
                // one.
                const std::size_t n = f.contains(list) && f[list].is_array() ? f[list].size() : 0;
                if (n < sounds)
                    problems.push_back(file + ": object \"" + path + "\": component MultiAudioSourceController: \"" + list +
                                       "\": holds " + std::to_string(n) + " values, but \"soundsToPlay\" holds " +
                                       std::to_string(sounds));
            }
        }
    // The path in a report is built from names, such as "Oni/Body", so a child without a name in
    // text is not entered.
    if (node.contains("children") && node["children"].is_array())
        for (auto& child : node["children"])
            if (child.is_object() && child.contains("name") && child["name"].is_string())
                CheckSoundLists(child, file, path + "/" + child["name"].get<std::string>(), level + 1, problems);
}

// Values each in range that together leave a round that never ends: an enemy the sword cannot
// reach, a walk that outlasts any round, a guard that can never be lowered, a lesson waiting on an
// injury that a first cut turns into a death. Each is told once, on the field to change.
class StallRules {
public:
    StallRules(engine::ResourceLibrary& library, std::vector<std::string>& problems)
        : library_(library), problems_(problems) {}

    // Pointers to the templates are kept until Check, so they must stay valid through the whole
    // walk. Enemies add up, but for the player, the spawner and the star the last one seen
    // replaces any earlier one. The tests are independent, so one template can fill several roles.
    void See(const engine::Template& t, const std::string& file) {
        if (Carries(t.Root(), "Player")) player_ = {&t, file};
        if (Carries(t.Root(), "EnemySpawner")) spawner_ = {&t, file};
        if (Carries(t.Root(), "Enemy")) enemies_.push_back({&t, file});
        if (Carries(t.Root(), "NinjaStar")) star_ = {&t, file};
    }

    // Call it once, after See has had every template. The sword's reach and the farthest spawn
    // point are worked out first, since the checks on each enemy are measured against them.
    void Check() {
        // A default-made PlayerWeapon supplies the length, used when the data gives none or no
        // sword is found, so the enemies' reach can be checked either way.
        float reach = PlayerWeapon{}.katanaLength;
        if (player_.t) {
            if (const nlohmann::json* sword = Component(player_.t->Root(), "PlayerWeapon", true)) {
                reach = NumberOr(*sword, "katanaLength", reach);
                Layers(*sword);
            } else {
                Problem(*player_.t, player_.file, "weapon", "no child of the player carries a PlayerWeapon: no cut ever lands");
            }
            Sensors();
        }
        // Stays 0 when there is no spawner or no usable active point. Every walk then comes out at
        // zero or less for a minDistance that is not negative, and Walk says nothing.
        const float farthest = SpawnPoints();
        for (auto& [t, file] : enemies_) {
            auto e = t->Peek<Enemy>();
            if (!e) continue;
            Reach(*t, file, *e, reach);
            Guards(*t, file, *e);
            Walk(*t, file, "moveSpeed", e->moveSpeed, farthest - e->minDistance);
        }
        if (star_.t)
            if (auto s = star_.t->Peek<NinjaStar>()) Walk(*star_.t, star_.file, "moveSpeed", s->moveSpeed, farthest - s->minDistance);
        LessonOni();
        // The lessons' foes walk at the lesson's own speed.
        float nearest = 0;
        // 0 stands for no enemy yet. The smallest minDistance gives the longest walk: with enemies
        // stopping at 2 m and 1.5 m and a farthest point of 10 m, the lesson's speed is tested
        // over 8.5 m.
        for (auto& [t, file] : enemies_)
            if (auto e = t->Peek<Enemy>()) nearest = nearest == 0 ? e->minDistance : std::min(nearest, e->minDistance);
        if (const engine::Template* lesson = library_.Load(EnemySpawner::kTutorialResource))
            if (const nlohmann::json* ftue = Component(lesson->Root(), "FTUE", false))
                Walk(*lesson, library_.DisplayName(lesson->File()), "lessonEnemySpeed", NumberOr(*ftue, "lessonEnemySpeed", 2.0f),
                     farthest - nearest);
    }

private:
    // The pointer is null until a template of that kind is seen, and Check tests it before use.
    // The file is kept ready in the form reports show.
    struct Seen {
        const engine::Template* t = nullptr;
        std::string file;
    };

    // Returns the first match as a pointer into the node, so it lives only as long as the node.
    // With children set it looks one level down and no further, because the inner call passes
    // false; the root's own components come first.
    static const nlohmann::json* Component(const nlohmann::json& node, std::string_view kind, bool children) {
        if (node.contains("components") && node["components"].is_array())
            for (auto& c : node["components"])
                if (c.is_object() && c.contains("type") && c["type"] == kind) return &c;
        if (children && node.contains("children") && node["children"].is_array())
            for (auto& child : node["children"])
                if (child.is_object())
                    if (const nlohmann::json* c = Component(child, kind, false)) return c;
        return nullptr;
    }
    static bool Carries(const nlohmann::json& node, std::string_view kind) { return Component(node, kind, false); }

    // A value of the wrong type gives the fallback, as an absent one does, instead of the
    // exception a plain get would throw.
    static float NumberOr(const nlohmann::json& component, const char* field, float fallback) {
        if (!component.contains("fields") || !component["fields"].contains(field)) return fallback;
        const nlohmann::json& v = component["fields"][field];
        return v.is_number() ? v.get<float>() : fallback;
    }
    // All or nothing: one element that is not a number, or a length other than 3, gives the whole
    // fallback and never a mix of the two.
    static engine::Vector3 VectorOr(const nlohmann::json& component, const char* field, engine::Vector3 fallback) {
        if (!component.contains("fields") || !component["fields"].contains(field)) return fallback;
        const nlohmann::json& v = component["fields"][field];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return fallback;
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    void Problem(const engine::Template& t, const std::string& file, const std::string& field, const std::string& what) {
        problems_.push_back(file + ": object \"" + t.Name() + "\": \"" + field + "\": " + what);
    }

    // Writes a number the short way, 2 as "2" and 0.25 as "0.25", where std::to_string would give
    // "2.000000". Seconds and speeds go through it too.
    static std::string Metres(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    // The sword's ray finds only the layers it lists: each enemy's must be among them.
    void Layers(const nlohmann::json& sword) {
        // A missing layerMask leaves the set empty, so every enemy is listed as missed.
        std::set<std::string> mask;
        if (sword.contains("fields") && sword["fields"].contains("layerMask") && sword["fields"]["layerMask"].is_array())
            for (auto& layer : sword["fields"]["layerMask"])
                if (layer.is_string()) mask.insert(layer.get<std::string>());
        std::string missed;
        for (auto& [t, file] : enemies_) {
            // An enemy that states no layer is on "Default", so that name must be in the mask for
            // it. All misses are joined into one problem, since the mask is the one field to
            // change.
            const std::string layer = t->Root().value("layer", std::string("Default"));
            if (!mask.contains(layer)) missed += (missed.empty() ? "" : ", ") + t->Name() + " (layer \"" + layer + "\")";
        }
        if (!missed.empty()) Problem(*player_.t, player_.file, "layerMask", "the sword's ray passes through " + missed);
    }

    // A swing's changes are read at the sensors' pace: a slow one smooths a cut away.
    void Sensors() {
        // Only a width below the interval is told: with an interval of 0.02 s, 0.01 s is reported
        // and 0.02 s passes.
        auto device = player_.t->Peek<PlayerDevice>();
        if (!device) return;
        if (device->lowPassKernelWidthInSeconds < device->accelerometerUpdateInterval)
            Problem(*player_.t, player_.file, "lowPassKernelWidthInSeconds",
                    "must be no shorter than accelerometerUpdateInterval (" + Metres(device->accelerometerUpdateInterval) +
                        " s), got " + Metres(device->lowPassKernelWidthInSeconds) + " s; the filter would follow every cut");
    }

    // An enemy stands still at minDistance facing the player, who cuts along the line between
    // them: its box must cross that line, wide enough for an aim a little off, within the sword.
    void Reach(const engine::Template& t, const std::string& file, const Enemy& e, float reach) {
        // Only a box on the root counts. The checks below run from the coarsest fault to the
        // finest and stop at the first, so an enemy gets at most one line from here.
        const nlohmann::json* box = Component(t.Root(), "BoxCollider", false);
        if (!box) {
            Problem(t, file, "BoxCollider", "the object carries no BoxCollider at its root, so no cut can hit it");
            return;
        }
        constexpr float kAimMargin = 0.25f;  // metres either side of the line
        // Fields the data leaves out take the collider's own defaults.
        const engine::BoxCollider defaults;
        const engine::Vector3 c = VectorOr(*box, "center", defaults.center);
        const engine::Vector3 s = VectorOr(*box, "size", defaults.size);
        // Half sizes are taken without sign. Across the line, a width of 1 with its center at x
        // 0.3 needs 0.55 but has 0.5, so it is reported; at 0.2 it needs 0.45 and passes. Along
        // the line, with minDistance 2 and reach 1.5 the sword covers z 0.5 to 2: a box of depth
        // 0.8 centered at 0 ends at 0.4 and is out of reach, while depth 1 just touches.
        const float halfX = std::abs(s.x) / 2, halfY = std::abs(s.y) / 2, halfZ = std::abs(s.z) / 2;
        if (std::abs(c.x) + kAimMargin > halfX || std::abs(c.y) + kAimMargin > halfY) {
            Problem(t, file, "BoxCollider", "the box (center " + Metres(c.x) + ", " + Metres(c.y) + ", size " + Metres(s.x) +
                                                ", " + Metres(s.y) + ") must cover the line from the player to the enemy, " +
                                                Metres(kAimMargin) + " m either side and above and below it");
            return;
        }
        // Along the line the box spans local z from c.z - halfZ to c.z + halfZ, the player at
        // +minDistance; the sword covers minDistance - reach to minDistance.
        if (c.z + halfZ < e.minDistance - reach || c.z - halfZ > e.minDistance)
            Problem(t, file, "minDistance",
                    "the enemy stops " + Metres(e.minDistance) + " m away, and its box (center z " + Metres(c.z) + ", depth " +
                        Metres(s.z) + ") lies beyond the sword's " + Metres(reach) + " m");
    }

    // An enemy that owes answers no player can give is never open to a cut.
    void Guards(const engine::Template& t, const std::string& file, const Enemy& e) {
        // A count of 0 owes nothing. Ducks and blocks are judged apart, so an enemy can be told
        // for both.
        if (e.numOfRequiredDucksToDie > 0 && !e.isDuckable)
            Problem(t, file, "numOfRequiredDucksToDie", "is " + std::to_string(e.numOfRequiredDucksToDie) +
                                                            ", but the enemy's attacks cannot be ducked (isDuckable is false)");
        if (e.numOfRequiredBlocksToDie > 0 && !e.isBlockable)
            Problem(t, file, "numOfRequiredBlocksToDie", "is " + std::to_string(e.numOfRequiredBlocksToDie) +
                                                             ", but the enemy's attacks cannot be blocked (isBlockable is false)");
    }

    void Walk(const engine::Template& t, const std::string& file, const char* field, float speed, float distance) {
        // Nothing to walk means nothing to judge, and the speed test keeps the division from a
        // zero. 18 m at 0.5 m/s takes 36 s, which is compared with the limit; exactly the limit
        // passes.
        if (distance <= 0 || speed <= 0 || distance / speed <= kLongestWalkSeconds) return;
        Problem(t, file, field, Metres(speed) + " m/s takes " + Metres(distance / speed) + " s to come " + Metres(distance) +
                                    " m from the farthest spawn point; at most " + Metres(kLongestWalkSeconds) + " s");
    }

    // The four points around the player, in order: each on its own side's axis, at the player's
    // height, and near enough to be walked from.
    float SpawnPoints() {
        // Does two jobs: reports misplaced entries of allSpawnPoints, and returns the distance of
        // the farthest well-placed active point for the walk checks.
        if (!spawner_.t) return 0;
        const nlohmann::json& root = spawner_.t->Root();
        const nlohmann::json* spawner = Component(root, "EnemySpawner", false);
        if (!spawner || !spawner->contains("fields")) return 0;
        const nlohmann::json& f = (*spawner)["fields"];
        struct Side {
            const char* name;
            engine::Vector3 axis;
        };
        static constexpr float kFarthest = 50.0f;
        static constexpr float kTolerance = 0.01f;
        // The index ties each entry to its side, in the same order as the names in
        // Checker::SpawnPoints. Reordering one without the other would judge points against the
        // wrong axis.
        const Side sides[] = {{"Front", {0, 0, 1}}, {"Back", {0, 0, -1}}, {"Right", {1, 0, 0}}, {"Left", {-1, 0, 0}}};
        const nlohmann::json all = f.contains("allSpawnPoints") ? f["allSpawnPoints"] : nlohmann::json();
        // Runs only over entries that exist, since Checker already tells the missing ones. An
        // entry whose reference leads nowhere is passed over too.
        for (std::size_t i = 0; i < 4 && all.is_array() && i < all.size(); ++i) {
            const engine::Vector3* at = PositionOf(root, all[i]);
            if (!at) continue;
            // How far the point lies out on its own side, and how far it strays sideways. For
            // "Right", a point at x 3, z 0.5 gives along 3 and off 0.5 and is reported. For
            // "Left", x -4 gives along 4 and off 0. A negative along means the opposite side.
            const float along = at->x * sides[i].axis.x + at->z * sides[i].axis.z;
            const float off = std::abs(at->x * sides[i].axis.z) + std::abs(at->z * sides[i].axis.x);
            if (std::abs(at->y) > kTolerance || off > kTolerance || along <= 0 || along > kFarthest)
                Problem(*spawner_.t, spawner_.file, "allSpawnPoints",
                        std::string("the spawn point \"") + sides[i].name + "\" (entry " + std::to_string(i) + ") at " +
                            Metres(at->x) + ", " + Metres(at->y) + ", " + Metres(at->z) +
                            " must stand on its side of the player, at the player's height, and at most " + Metres(kFarthest) +
                            " m away");
        }
        const nlohmann::json active = f.contains("activeSpawnPoints") ? f["activeSpawnPoints"] : nlohmann::json();
        if (active.is_array())
            for (auto& point : active)
                if (const engine::Vector3* at = PositionOf(root, point)) {
                    // A point told off above does not lengthen every walk as well.
                    const float away = std::hypot(at->x, at->z);
                    // Active points have no fixed order, so it is enough to lie on either axis:
                    // the smaller of the two coordinates must be about zero.
                    if (std::abs(at->y) <= kTolerance && std::min(std::abs(at->x), std::abs(at->z)) <= kTolerance &&
                        away <= kFarthest)
                        farthest_ = std::max(farthest_, away);
                }
        return farthest_;
    }

    // The position of the object a {"ref": "A/B"} names below the template's root.
    const engine::Vector3* PositionOf(const nlohmann::json& root, const nlohmann::json& ref) {
        // Null when the value is no reference or some name on the path has no matching child.
        if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) return nullptr;
        const nlohmann::json* node = &root;
        std::string path = ref["ref"].get<std::string>();
        // Takes one name per turn. For "Points/Front" the slash is at 6, then the search starts at
        // 7, finds no slash and is clamped to the length 12; at becomes 13 and the loop ends. A
        // name not found sets node to null, which ends it too.
        for (std::size_t at = 0; node && at <= path.size();) {
            std::size_t slash = std::min(path.find('/', at), path.size());
            std::string name = path.substr(at, slash - at);
            const nlohmann::json* next = nullptr;
            if (node->contains("children") && (*node)["children"].is_array())
                for (auto& child : (*node)["children"])
                    if (child.is_object() && child.contains("name") && child["name"] == name) next = &child;
            node = next;
            at = slash + 1;
        }
        if (!node) return nullptr;
        // The position is wrapped to look like a component's field so that VectorOr can check its
        // shape; an absent or malformed one becomes the default vector.
        positions_.push_back(VectorOr({{"fields", {{"position", node->value("position", nlohmann::json())}}}}, "position", {}));
        return &positions_.back();
    }

    // The first lesson waits for a cut to injure the Oni before it teaches the second.
    void LessonOni() {
        // The rule compares the player's damage with an enemy in the spawner's list, so it needs
        // both templates.
        if (!player_.t || !spawner_.t) return;
        auto player = player_.t->Peek<Player>();
        auto spawner = spawner_.t->Peek<EnemySpawner>();
        if (!player || !spawner) return;
        for (const engine::Template* e : spawner->level1Enemies) {
            if (!e || e->Name() != "Oni") continue;
            auto oni = e->Peek<Enemy>();
            // Damage equal to the health already kills: 1 against a health of 1 is reported, 1
            // against 2 passes.
            if (oni && player->weaponDamage >= oni->health)
                Problem(*player_.t, player_.file, "weaponDamage",
                        "is " + std::to_string(player->weaponDamage) + ", but the first lesson's Oni (health " +
                            std::to_string(oni->health) + ") must live through a first cut");
            // Only the first Oni in the list is judged, so the fault is told once.
            return;
        }
    }

    engine::ResourceLibrary& library_;
    std::vector<std::string>& problems_;
    Seen player_, spawner_, star_;
    std::vector<Seen> enemies_;
    // Owns the vectors PositionOf points to. A deque keeps earlier elements in place as it grows
    // at the end; a vector could move them and leave those pointers dangling.
    std::deque<engine::Vector3> positions_;
    float farthest_ = 0;
};

}  // namespace

// An empty result means no check found a problem. Lines come template by template in path order,
// with those of the cross-template rules last.
std::vector<std::string> CheckCombatContent(engine::ResourceLibrary& library) {
    std::vector<std::string> problems;
    const fs::path resources = library.AssetsFolder() / "resources";
    // Appending an empty part and taking the parent gives the folder's name with or without a
    // closing slash: "game/assets" and "game/assets/" both yield "assets", where filename alone
    // would give nothing for the second.
    const fs::path folderName = (library.AssetsFolder() / "").parent_path().filename();
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing resources folder leaves the list of files empty and raises no error here.
    if (fs::is_directory(resources, ec))
        for (auto& entry : fs::recursive_directory_iterator(resources, ec))
            if (std::error_code kind; entry.is_regular_file(kind) && entry.path().extension() == ".json")
                files.push_back(entry.path());
    // Directory order is unspecified. Sorting keeps the report the same from run to run, and also
    // settles which template See keeps when two carry a Player.
    std::sort(files.begin(), files.end());

    StallRules rules(library, problems);
    for (auto& file : files) {
        // Turns a file into the name Load takes: "Enemies/Oni.json" below resources becomes
        // "Enemies/Oni", with forward slashes on every platform.
        const std::string path = file.lexically_relative(resources).replace_extension().generic_string();
        const engine::Template* t = library.Load(path);
        if (!t) continue;  // the template check reports it
        Checker check(*t, (folderName / t->File()).generic_string(), problems);
        rules.See(*t, (folderName / t->File()).generic_string());
        // Runs for every template whatever it carries, since a sound controller can sit on any
        // object at any depth.
        CheckSoundLists(t->Root(), (folderName / t->File()).generic_string(), t->Name(), 1, problems);
        // RootHas comes first because the checks behind it read the root's components directly.
        // The tests are not exclusive, so a template with several kinds gets each check.
        if (check.RootHas("EnemySpawner"))
            if (auto s = t->Peek<EnemySpawner>()) check.Spawner(*s);
        if (check.RootHas("Player"))
            if (auto p = t->Peek<Player>()) check.PlayerData(*p);
        if (check.RootHas("Enemy"))
            if (auto e = t->Peek<Enemy>()) check.EnemyData(*e, library);
        if (check.RootHas("NinjaStar"))
            if (auto s = t->Peek<NinjaStar>()) check.Star(*s);
    }
    // Must follow the loop: before it ends, the player, the spawner or some enemies may not have
    // been seen, and the comparisons would miss them.
    rules.Check();
    return problems;
}

}  // namespace velkaro
