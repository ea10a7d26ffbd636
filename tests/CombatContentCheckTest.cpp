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

class CombatContentCheckTest : public GameFixture {
protected:
    CombatContentCheckTest() { GameSettings::Current().ApplyLayerNames(); }
    ~CombatContentCheckTest() override {
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // The game's templates, with one file changed by `edit`; the problems the check finds in them.
    std::vector<std::string> CheckWith(const std::string& file, const std::function<void(json&)>& edit,
                                       std::vector<std::string> (*check)(engine::ResourceLibrary&) = CheckCombatContent) {
        scratch = fs::temp_directory_path() /
                  ("velkaro-content-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(AssetsFolder() / "resources", scratch / "resources", fs::copy_options::recursive);
        if (!file.empty()) {
            json data = json::parse(std::ifstream(scratch / "resources" / file));
            edit(data);
            std::ofstream(scratch / "resources" / file) << data.dump(2);
        }
        auto library = std::make_shared<engine::ResourceLibrary>(scratch);
        world.GetServices().resources = library;
        return check(*library);
    }

    static json& Fields(json& t, const std::string& kind) {
        for (auto& c : t["components"])
            if (c["type"] == kind) return c["fields"];
        throw std::runtime_error("no " + kind);
    }

    fs::path scratch;
};

TEST_F(CombatContentCheckTest, TheGamesOwnContentPasses) {
    EXPECT_EQ(CheckWith("", {}), std::vector<std::string>{});
    EXPECT_EQ(CheckWith("", {}, CheckMainModeContent), std::vector<std::string>{});
}

TEST_F(CombatContentCheckTest, ACalibrationThatCouldNotEndIsRefused) {
    auto withMode = [this](float minTime, float maxTime, float threshold) {
        return CheckWith("Modes/MainMode.json", [&](json& t) {
            json& f = Fields(t, "MainMode");
            f["_minCalibrationTime"] = minTime;
            f["_maxCalibrationTime"] = maxTime;
            f["_calibrationMotionThreshold"] = threshold;
        }, CheckMainModeContent);
    };
    EXPECT_EQ(withMode(0, 0, 0.1f), std::vector<std::string>{});
    const std::string where = scratch.filename().string() + "/resources/Modes/MainMode.json: object \"MainMode\": ";
    EXPECT_EQ(withMode(-1, 5, 0.1f), std::vector<std::string>{where + "\"_minCalibrationTime\": must be 0 or more, got -1"});
    EXPECT_EQ(withMode(2, 1.5f, 0.1f),
              std::vector<std::string>{where + "\"_maxCalibrationTime\": must be no shorter than _minCalibrationTime (2), got 1.5"});
    EXPECT_EQ(withMode(1, 5, 0),
              std::vector<std::string>{where + "\"_calibrationMotionThreshold\": must be above 0, or no head ever counts as still, got 0"});
}

TEST_F(CombatContentCheckTest, EachFaultIsRefusedWithFileObjectAndField) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* expected;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto problems = CheckWith(c.file, c.edit);
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

TEST_F(CombatContentCheckTest, TheLessonsNeedTheirLinesHeldByTheTutorialsController) {
    EXPECT_EQ(CheckWith("", {}, CheckTutorialContent), std::vector<std::string>{});
    struct Case {
        std::function<void(json&)> edit;
        const char* expected;
    };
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
    auto problems = CheckWith("Enemies/Ninja.json", [this](json&) { fs::remove(scratch / "resources/EnemyWeapons/NinjaStar.json"); });
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(R"("hasThrowable": the star template at "EnemyWeapons/NinjaStar" is missing)"),
              std::string::npos)
        << problems[0];
}

TEST_F(CombatContentCheckTest, TheBootRefusesContentThatFailsTheCheck) {
    CheckWith("Combat/Player.json", [](json& t) { Fields(t, "Player")["attackSFX"] = json::array(); });
    fs::copy_file(AssetsFolder() / "settings.json", scratch / "settings.json");
    fs::create_directories(scratch / "scenes");
    fs::copy(AssetsFolder() / "scenes", scratch / "scenes", fs::copy_options::recursive);
    try {
        GameBoot::Boot(world, "Splash", scratch);
        FAIL() << "booted on bad content";
    } catch (const GameBootError& e) {
        EXPECT_NE(std::string(e.what()).find("\"attackSFX\": needs at least one clip name"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace velkaro
