/*
 * Breaks the game's content files one edit at a time and checks that the load-time checks refuse
 * each break with a message naming file, object and field. Each test hands CheckWith an edit. It
 * copies the game's resources to a scratch folder, rewrites one JSON file there, points the world
 * at a library over that copy and returns the problems found by the chosen check. The unchanged
 * content is checked too, so that a reported problem can be put down to the edit. The last test
 * goes one step further and expects a whole boot to fail on such a folder.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/GameBoot.h"
#include "combat/CombatContentCheck.h"
#include "core/MainModeContentCheck.h"
#include "core/GameSettings.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "tutorial/TutorialContentCheck.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tests change copies only, so the game's own assets stay as they are. gtest builds a new fixture
// for each test, so `scratch` starts empty and goes away with the test that filled it.
class CombatContentCheckTest : public GameFixture {
protected:
    // Runs before the test body, so the layer names from the settings are in place before a
    // template that names a layer, such as "Enemy", is checked.
    CombatContentCheckTest() { GameSettings::Current().ApplyLayerNames(); }
    ~CombatContentCheckTest() override {
        // The path stays empty in a test that never calls CheckWith, and then there is nothing to
        // delete.
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // The game's templates, with one file changed by `edit`; the problems the check finds in them.
    std::vector<std::string> CheckWith(const std::string& file, const std::function<void(json&)>& edit,
                                       std::vector<std::string> (*check)(engine::ResourceLibrary&) = CheckCombatContent) {
        // The process id keeps test processes running at once apart, and the test name keeps tests
        // apart. Calls within one test share the same path, so each call replaces the folder of
        // the call before.
        scratch = fs::temp_directory_path() /
                  ("velkaro-content-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Must come before the copy: without overwrite options fs::copy raises an error on a file
        // that exists, and an earlier case's edit must not leak into this one.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(AssetsFolder() / "resources", scratch / "resources", fs::copy_options::recursive);
        // An empty name means unchanged content. `edit` is not called then, which is why callers
        // may pass `{}` for it; calling an empty std::function would throw.
        if (!file.empty()) {
            // A file name that doesn't exist gives a stream with nothing to read, and parse throws
            // on it, so a mistyped case fails loudly.
            json data = json::parse(std::ifstream(scratch / "resources" / file));
            // Runs after the copy and before the library is made, so an edit may also change other
            // files under `scratch`, as the missing star test does.
            edit(data);
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the library can read the file.
            std::ofstream(scratch / "resources" / file) << data.dump(2);
        }
        auto library = std::make_shared<engine::ResourceLibrary>(scratch);
        // The world gets the same library that is checked, in place of the one it held before.
        world.GetServices().resources = library;
        return check(*library);
    }

    // Returns a reference into `t`, so assigning through it changes the template that CheckWith
    // writes back. It looks only at the root object's own components and takes the first of that
    // type; parts on children are reached by index instead.
    static json& Fields(json& t, const std::string& kind) {
        for (auto& c : t["components"])
            if (c["type"] == kind) return c["fields"];
        // A missing component ends the test with an exception, as there would be nothing to edit
        // and the case would test unchanged content.
        throw std::runtime_error("no " + kind);
    }

    // Set by CheckWith, so a test that uses the path itself must do so after that call or from
    // inside its edit.
    fs::path scratch;
};

// The baseline for the tests below that expect an exact number of problems: their counts hold only
// while the unedited content gives none.
TEST_F(CombatContentCheckTest, TheGamesOwnContentPasses) {
    EXPECT_EQ(CheckWith("", {}), std::vector<std::string>{});
    EXPECT_EQ(CheckWith("", {}, CheckMainModeContent), std::vector<std::string>{});
}

TEST_F(CombatContentCheckTest, ACalibrationThatCouldNotEndIsRefused) {
    // Sets all three values on every call, so the outcome doesn't depend on the numbers in the
    // game's own file.
    auto withMode = [this](float minTime, float maxTime, float threshold) {
        return CheckWith("Modes/MainMode.json", [&](json& t) {
            json& f = Fields(t, "MainMode");
            f["_minCalibrationTime"] = minTime;
            f["_maxCalibrationTime"] = maxTime;
            f["_calibrationMotionThreshold"] = threshold;
        }, CheckMainModeContent);
    };
    // Equal times are accepted, even 0 and 0: the longest time may match the shortest but not fall
    // below it.
    EXPECT_EQ(withMode(0, 0, 0.1f), std::vector<std::string>{});
    // Has to follow a withMode call, because `scratch` is empty until then. The folder name is
    // part of the expected text since whole messages are compared here, not fragments.
    const std::string where = scratch.filename().string() + "/resources/Modes/MainMode.json: object \"MainMode\": ";
    // A minimum of 2 against a maximum of 1.5 breaks the rule. Comparing the full list also proves
    // that no second problem is reported.
    EXPECT_EQ(withMode(2, 1.5f, 0.1f),
              std::vector<std::string>{where + "\"_maxCalibrationTime\": must be no shorter than _minCalibrationTime (2), got 1.5"});
}

// The template check, as the boot runs it, with the file named relative to the scratch folder.
std::vector<std::string> CheckTemplates(engine::ResourceLibrary& library) { return library.CheckAll(); }

// These limits belong to single fields and are found by the library's own template check, without
// comparing one template with another. The rules that tie values together are tested further down.
TEST_F(CombatContentCheckTest, EachGameplayNumberOutsideItsRangeIsRefusedWithFileObjectAndField) {
    struct Case {
        const char* file;
        const char* kind;
        const char* field;
        json value;
        const char* expected;
    };
    // Far above the limit of 256 entries, to show that an oversized list is refused by its length.
    const json tooMany = json(std::vector<int>(20000, 1));
    // Each `expected` is a fragment of the message: some begin at the resource path to pin file
    // and object, others only at the field. Some values sit just past a limit, such as a moveSpeed
    // of 100.5 against 100, others at the ends of the int range. For vectors and colours the
    // message also names the part at fault: a size of {1, 0, 1} is refused at y, and the third
    // value of a colour is called b.
    const Case cases[] = {
        {"Enemies/Oni.json", "Enemy", "scoreValue", 2147483647,
         R"(resources/Enemies/Oni.json: object "Oni": component Enemy: field "scoreValue": expected a whole number from 0 to 100000, got the number 2147483647)"},
        {"Enemies/Oni.json", "Enemy", "scoreValue", -1, R"(field "scoreValue": expected a whole number from 0 to 100000, got the number -1)"},
        {"Enemies/Kappa.json", "Enemy", "numOfRequiredDucksToDie", -2147483648,
         R"(field "numOfRequiredDucksToDie": expected a whole number from 0 to 5, got the number -2147483648)"},
        {"Enemies/Kappa.json", "Enemy", "health", 0, R"(field "health": expected a whole number from 1 to 100, got the number 0)"},
        {"Combat/Player.json", "Player", "weaponDamage", -2147483648,
         R"(resources/Combat/Player.json: object "Player": component Player: field "weaponDamage": expected a whole number from 1 to 100)"},
        {"Combat/EnemySpawner.json", "EnemySpawner", "maxNumOfMonsters", 2147483647,
         R"(field "maxNumOfMonsters": expected a whole number from 1 to 100, got the number 2147483647)"},
        {"Combat/EnemySpawner.json", "EnemySpawner", "maxNumOfMonsters", 0,
         R"(field "maxNumOfMonsters": expected a whole number from 1 to 100, got the number 0)"},
        {"Combat/EnemySpawner.json", "EnemySpawner", "respawnDelay", 100,
         R"(field "respawnDelay": expected a number from 0 to 10, got the number 100)"},
        {"Combat/Player.json", "Player", "attackWindow", 100, R"(field "attackWindow": expected a number from 0 to 10)"},
        {"Combat/Player.json", "PlayerDevice", "accelerometerUpdateInterval", 1,
         R"(field "accelerometerUpdateInterval": expected a number above 0 and up to 0.1, got the number 1)"},
        {"Combat/Player.json", "Player", "weaponDamage", 0, R"(field "weaponDamage": expected a whole number from 1 to 100)"},
        {"EnemyWeapons/NinjaStar.json", "NinjaStar", "minDistance", 0,
         R"(field "minDistance": expected a number from 0.5 to 1000, got the number 0)"},
        {"Enemies/Harpy.json", "Enemy", "moveSpeed", 0, R"(field "moveSpeed": expected a number above 0 and up to 100, got the number 0)"},
        {"EnemyWeapons/NinjaStar.json", "NinjaStar", "moveSpeed", 100.5,
         R"(field "moveSpeed": expected a number above 0 and up to 100, got the number 100.5)"},
        {"Enemies/Tengu.json", "Enemy", "repeatSFXDelay", 0, R"(field "repeatSFXDelay": expected a number above 0 and up to 600)"},
        {"Enemies/Tengu.json", "Enemy", "attackDelay", 1e30, R"(field "attackDelay": expected a number from 0 to 600, got the number 1e+30)"},
        {"Enemies/Ninja.json", "BoxCollider", "center", {0, 2147483648.0, 0},
         R"(component BoxCollider: field "center": y: expected a number from -1000 to 1000, got the number 2147483648.0)"},
        {"Enemies/Ninja.json", "BoxCollider", "size", {1, 0, 1}, R"(field "size": y: expected a number above 0 and up to 1000)"},
        {"Enemies/Oni.json", "Enemy", "uiTextColor", {0.5, 0.5, 2, 1}, R"(field "uiTextColor": b: expected a number from 0 to 1, got the number 2)"},
        {"Modes/MainMode.json", "MainMode", "_minCalibrationTime", -1,
         R"(field "_minCalibrationTime": expected a number from 0 to 600, got the number -1)"},
        {"Modes/MainMode.json", "MainMode", "_calibrationMotionThreshold", 0,
         R"(field "_calibrationMotionThreshold": expected a number above 0 and up to 360, got the number 0)"},
        {"UI/EnemiesUI.json", "EnemiesUI", "enemies", tooMany,
         R"(resources/UI/EnemiesUI.json: object "EnemiesUI": component EnemiesUI: field "enemies": expected a list of at most 256 values, got a list of 20000 values)"},
    };
    for (const Case& c : cases) {
        // Adds the expected text to any failure in this pass, which tells the cases of the loop
        // apart.
        SCOPED_TRACE(c.expected);
        auto problems = CheckWith(c.file, [&c](json& t) { Fields(t, c.kind)[c.field] = c.value; }, CheckTemplates);
        // Guards the index below, as reading the first entry of an empty vector is undefined. A
        // failed ASSERT leaves the whole test, so later cases don't run.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

// The edits here reach the object tree itself, not a component's fields, so they take the whole
// template. A child is named by its path from the root, as in "EnemiesUI/Background".
TEST_F(CombatContentCheckTest, ObjectsFarAwayOrTooManyAreRefusedNamingTheObject) {
    struct Case {
        std::function<void(json&)> edit;
        const char* expected;
    };
    // A position is limited to 1000 either way on each axis and a rotation to 360 degrees, so 720
    // is refused although it is two full turns. Children and components each have the same limit
    // of 256 entries.
    const Case cases[] = {
        {[](json& t) { t["children"][0]["position"] = {0, 0, -1e9}; },
         R"(resources/UI/EnemiesUI.json: object "EnemiesUI/Background": "position": z: expected a number from -1000 to 1000, got the number -1000000000.0)"},
        {[](json& t) { t["children"][0]["rotation"] = {720, 0, 0}; }, R"("rotation": x: expected a number from -360 to 360)"},
        {[](json& t) { t["children"] = json(std::vector<json>(20000, json{{"name", "Row"}})); },
         R"(object "EnemiesUI": "children": expected a list of at most 256 values, got a list of 20000 values)"},
        {[](json& t) { t["components"] = json(std::vector<json>(20000, json{{"type", "RadarOverlay"}})); },
         R"(object "EnemiesUI": "components": expected a list of at most 256 values, got a list of 20000 values)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto problems = CheckWith("UI/EnemiesUI.json", c.edit, CheckTemplates);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

// Covers rules that need more than one value, object or file to judge. Each edit must break
// exactly one of them, since the loop below demands a single problem.
TEST_F(CombatContentCheckTest, EachFaultIsRefusedWithFileObjectAndField) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* expected;
    };
    // Most values here would pass alone and fail only together. Harpy's box, 1.9 wide and centred
    // at x 1, spans 0.05 to 1.95 and so misses the line at x 0. Oni stops 4 m away; moving its box
    // 3 m back with depth 1 puts the near face at 4 + 3 - 0.5 = 6.5 m, past the sword's 5 m. Kappa
    // at 0.1 m/s needs 20 / 0.1 = 200 s for its 20 m, where 30 s is the most allowed. Damage 2
    // against Oni's health 2 would kill on the first cut.
    const Case cases[] = {
        {"Combat/EnemySpawner.json", [](json& t) { Fields(t, "EnemySpawner")["level4Enemies"] = {"Enemies/Oni"}; },
         R"(resources/Combat/EnemySpawner.json: object "EnemySpawner": "level4Enemies": holds 1 name)"},
        {"Combat/EnemySpawner.json",
         [](json& t) { Fields(t, "EnemySpawner")["level3Enemies"] = {"Enemies/Oni", "Enemies/Oni", "Enemies/Kappa"}; },
         R"("level3Enemies": the lesson of level 3 asks for "Tengu", which the list lacks)"},
        {"Combat/EnemySpawner.json", [](json& t) { Fields(t, "EnemySpawner")["allSpawnPoints"][2] = nullptr; },
         R"("allSpawnPoints": the spawn point "Right" (entry 2) is missing)"},
        {"Combat/EnemySpawner.json", [](json& t) { Fields(t, "EnemySpawner")["allSpawnPoints"].erase(3); },
         R"("allSpawnPoints": the spawn point "Left" (entry 3) is missing)"},
        {"Combat/EnemySpawner.json", [](json& t) { Fields(t, "EnemySpawner")["activeSpawnPoints"] = json::array(); },
         R"("activeSpawnPoints": random spawning needs at least one spawn point)"},
        {"Combat/EnemySpawner.json",
         [](json& t) { Fields(t, "EnemySpawner")["level2Enemies"] = {"Enemies/Ninja", "Enemies/Kappa", "Combat/Player"}; },
         R"("level2Enemies": entry 2: the template at "Combat/Player" carries no Enemy)"},
        {"Combat/Player.json", [](json& t) { Fields(t, "Player")["attackSFX"] = json::array(); },
         R"(resources/Combat/Player.json: object "Player": "attackSFX": needs at least one clip name)"},
        {"Combat/Player.json", [](json& t) { Fields(t, "Player")["playerHurtSFX"] = json::array(); },
         R"("playerHurtSFX": needs at least one clip name)"},
        {"Combat/Player.json", [](json& t) { Fields(t, "Player")["duckSFX"] = "NinjaSwing"; },
         R"("duckSFX": the clip "NinjaSwing" is not held by the object's MultiAudioSourceController)"},
        {"Enemies/Oni.json", [](json& t) { Fields(t, "Enemy")["deathSFX"] = ""; },
         R"(resources/Enemies/Oni.json: object "Oni": "deathSFX": the clip "" is not held)"},
        {"EnemyWeapons/NinjaStar.json", [](json& t) { Fields(t, "NinjaStar")["starFlyingSFX"] = "StarWhoosh"; },
         R"(object "NinjaStar": "starFlyingSFX": the clip "StarWhoosh" is not held)"},
        {"Enemies/Oni.json", [](json& t) { Fields(t, "MultiAudioSourceController")["volume"] = json::array(); },
         R"(resources/Enemies/Oni.json: object "Oni": component MultiAudioSourceController: "volume": holds 0 values, but "soundsToPlay" holds 7)"},
        // Each value in its range, and play would stall on it.
        {"Enemies/Harpy.json", [](json& t) { Fields(t, "BoxCollider")["center"] = {1, 0, 0}; },
         R"(resources/Enemies/Harpy.json: object "Harpy": "BoxCollider": the box (center 1, 0, size 1.9, 2) must cover the line)"},
        {"Enemies/Oni.json", [](json& t) { Fields(t, "BoxCollider")["size"] = {0.1, 2, 1}; },
         R"(object "Oni": "BoxCollider": the box (center 0, 0, size 0.1, 2))"},
        {"Enemies/Oni.json", [](json& t) { Fields(t, "BoxCollider")["center"] = {0, 0, -3}; },
         R"(object "Oni": "minDistance": the enemy stops 4 m away, and its box (center z -3, depth 1) lies beyond the sword's 5 m)"},
        {"Enemies/Ninja.json", [](json& t) { Fields(t, "Enemy")["minDistance"] = 100; },
         R"(object "Ninja": "minDistance": the enemy stops 100 m away)"},
        {"Enemies/Kappa.json", [](json& t) { Fields(t, "Enemy")["moveSpeed"] = 0.1; },
         R"(object "Kappa": "moveSpeed": 0.1 m/s takes 200 s to come 20 m from the farthest spawn point; at most 30 s)"},
        {"EnemyWeapons/NinjaStar.json", [](json& t) { Fields(t, "NinjaStar")["moveSpeed"] = 0.01; },
         R"(object "NinjaStar": "moveSpeed": 0.01 m/s takes)"},
        {"Enemies/Tengu.json", [](json& t) { Fields(t, "Enemy")["isBlockable"] = false; },
         R"(object "Tengu": "numOfRequiredBlocksToDie": is 1, but the enemy's attacks cannot be blocked (isBlockable is false))"},
        {"Enemies/Kappa.json", [](json& t) { Fields(t, "Enemy")["isDuckable"] = false; },
         R"(object "Kappa": "numOfRequiredDucksToDie": is 1, but the enemy's attacks cannot be ducked)"},
        {"Combat/EnemySpawner.json", [](json& t) { t["children"][0]["children"][2]["position"] = {24, 100, 0}; },
         R"("allSpawnPoints": the spawn point "Right" (entry 2) at 24, 100, 0 must stand on its side of the player, at the player's height)"},
        {"Combat/EnemySpawner.json", [](json& t) { t["children"][0]["children"][0]["position"] = {100, 0, 24}; },
         R"("allSpawnPoints": the spawn point "Front" (entry 0) at 100, 0, 24 must stand)"},
        {"Combat/EnemySpawner.json", [](json& t) { t["children"][0]["children"][1]["position"] = {0, 0, -900}; },
         R"("allSpawnPoints": the spawn point "Back" (entry 1) at 0, 0, -900 must stand on its side of the player, at the player's height, and at most 50 m away)"},
        {"Combat/Player.json", [](json& t) { Fields(t, "Player")["weaponDamage"] = 2; },
         R"(resources/Combat/Player.json: object "Player": "weaponDamage": is 2, but the first lesson's Oni (health 2) must live through a first cut)"},
        {"Combat/Player.json", [](json& t) { Fields(t, "PlayerDevice")["lowPassKernelWidthInSeconds"] = 0.001; },
         R"(object "Player": "lowPassKernelWidthInSeconds": must be no shorter than accelerometerUpdateInterval)"},
        {"Combat/Player.json", [](json& t) { t["children"][0]["components"] = json::array(); },
         R"(object "Player": "weapon": no child of the player carries a PlayerWeapon: no cut ever lands)"},
        {"Combat/Player.json", [](json& t) { t["children"][0]["components"][0]["fields"]["layerMask"] = {"Default"}; },
         R"(object "Player": "layerMask": the sword's ray passes through Harpy (layer "Enemy"), Kappa (layer "Enemy"))"},
        {"FTUE/FTUE.json", [](json& t) { Fields(t, "FTUE")["lessonEnemySpeed"] = 0.01; },
         R"(resources/FTUE/FTUE.json: object "FTUE": "lessonEnemySpeed": 0.01 m/s takes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto problems = CheckWith(c.file, c.edit);
        // Stricter than the range tests: a second problem means that the edit also broke another
        // rule, or that one fault is reported twice. It guards the index below as well.
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
    // A shorter sword leaves every enemy out of reach, each told on its own file.
    auto problems = CheckWith("Combat/Player.json",
                              [](json& t) { t["children"][0]["components"][0]["fields"]["katanaLength"] = 0.5; });
    // One edit to the player's file gives five problems, because reach is judged for each enemy
    // against the sword. Harpy's near face is at 4 - 0.5 = 3.5 m, beyond a blade of 0.5 m. The
    // next check also relies on Harpy being reported first.
    ASSERT_EQ(problems.size(), 5u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find(R"(resources/Enemies/Harpy.json: object "Harpy": "minDistance": the enemy stops 4 m away, and its box (center z 0, depth 1) lies beyond the sword's 0.5 m)"),
              std::string::npos)
        << problems[0];
}

TEST_F(CombatContentCheckTest, TheLessonsNeedTheirLinesHeldByTheTutorialsController) {
    // The tutorial has a check of its own, so it needs its own baseline before the cases below can
    // blame their edits.
    EXPECT_EQ(CheckWith("", {}, CheckTutorialContent), std::vector<std::string>{});
    struct Case {
        std::function<void(json&)> edit;
        const char* expected;
    };
    // The first two cases shorten a list below what its lesson speaks: dropping entry 2 leaves 2
    // of 3 lines. The last replaces an entry and keeps the length, so only the rule about held
    // clips can fail.
    const Case cases[] = {
        {[](json& t) { Fields(t, "FTUE")["LevelThreeLines"].erase(2); },
         R"(resources/FTUE/FTUE.json: object "FTUE": "LevelThreeLines": the lesson speaks 3 lines, but the list holds 2)"},
        {[](json& t) { Fields(t, "FTUE")["LevelFourLines"] = json::array(); },
         R"("LevelFourLines": the lesson speaks 1 line, but the list holds 0)"},
        {[](json& t) { Fields(t, "FTUE")["LevelTwoLines"][3] = "OniDeath"; },
         R"("LevelTwoLines": the clip "OniDeath" is not held by the object's MultiAudioSourceController)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto problems = CheckWith("FTUE/FTUE.json", c.edit, CheckTutorialContent);
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

TEST_F(CombatContentCheckTest, AThrowerWithoutItsStarIsRefused) {
    // The edit leaves the Ninja's JSON alone and uses its moment to delete another file: the copy
    // is already there and the library not yet made. The problem is thus found through the Ninja's
    // reference to a template that is gone.
    auto problems = CheckWith("Enemies/Ninja.json", [this](json&) { fs::remove(scratch / "resources/EnemyWeapons/NinjaStar.json"); });
    // Only the first problem is looked at, so the missing star may lead to further ones without
    // failing the test.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(R"("hasThrowable": the star template at "EnemyWeapons/NinjaStar" is missing)"),
              std::string::npos)
        << problems[0];
}

TEST_F(CombatContentCheckTest, TheBootRefusesContentThatFailsTheCheck) {
    // Called for the folder it leaves behind, so the returned problems are dropped. It has to come
    // first, since it wipes `scratch` and would delete the settings and scenes copied next.
    CheckWith("Combat/Player.json", [](json& t) { Fields(t, "Player")["attackSFX"] = json::array(); });
    // CheckWith copies only the resources. Boot takes `scratch` as its assets folder, so the
    // settings and scenes are added to let the bad clip list be the reason it stops.
    fs::copy_file(AssetsFolder() / "settings.json", scratch / "settings.json");
    fs::create_directories(scratch / "scenes");
    fs::copy(AssetsFolder() / "scenes", scratch / "scenes", fs::copy_options::recursive);
    try {
        GameBoot::Boot(world, "Splash", scratch);
        // Reached only if Boot returns. FAIL records the failure and leaves the test without
        // throwing, so the catch below can't swallow it; an exception of another type escapes the
        // catch and fails the test too.
        FAIL() << "booted on bad content";
    } catch (const GameBootError& e) {
        // Checks the reason as well as the refusal, since a boot that failed for some other cause
        // would also throw.
        EXPECT_NE(std::string(e.what()).find("\"attackSFX\": needs at least one clip name"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace velkaro
