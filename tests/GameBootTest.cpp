#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/GameBoot.h"
#include "core/ModeManager.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;

class GameBootTest : public GameFixture {
protected:
    ~GameBootTest() override {
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // An assets folder of the given files (path relative to the folder, then text).
    fs::path MakeAssets(std::initializer_list<std::pair<std::string, std::string>> files) {
        scratch = fs::temp_directory_path() /
                  ("velkaro-boot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        for (auto& [path, text] : files) {
            fs::create_directories((scratch / path).parent_path());
            std::ofstream(scratch / path) << text;
        }
        return scratch;
    }

    fs::path scratch;
};

TEST_F(GameBootTest, TheGamesOwnDataBootsIntoTheStartScene) {
    ASSERT_TRUE(GameBoot::Boot(world, "Splash"));
    EXPECT_EQ(world.Scenes().Active().name, "Splash");
    Step();
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Splash);
}

TEST_F(GameBootTest, AnUnknownStartSceneIsReportedAsNotLoaded) {
    EXPECT_FALSE(GameBoot::Boot(world, "NoSuchScene"));
}

TEST_F(GameBootTest, BrokenDataStopsTheBootWithEveryProblemNamed) {
    fs::path assets = MakeAssets({
        {"settings.json", R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
        {"resources/Modes/SplashMode.json", R"({"components": [{"type": "NoSuchKind"}]})"},
        {"scenes/Splash.json", R"({"objects": [ {"name": "Broken", )"},
    });
    try {
        GameBoot::Boot(world, "Splash", assets);
        FAIL() << "booted on broken data";
    } catch (const GameBootError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("resources/Modes/SplashMode.json"), std::string::npos) << message;
        EXPECT_NE(message.find("NoSuchKind"), std::string::npos) << message;
        EXPECT_NE(message.find("scenes/Splash.json"), std::string::npos) << message;
    }
    EXPECT_EQ(world.ObjectCount(), 0u) << "no scene is loaded from broken data";
}

TEST_F(GameBootTest, ANumberTooLargeInTheSettingsIsNamedAndHidesNoOtherProblem) {
    fs::path assets = MakeAssets({
        {"settings.json", R"({"supportEmail": 1e400, "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
        {"resources/Modes/SplashMode.json", R"({"components": [{"type": "NoSuchKind"}], "position": [0, 1e400, 0]})"},
        {"resources/Modes/MainMode.json", R"({"components": [{"type": "NoSuchKind"}]})"},
    });
    try {
        GameBoot::Boot(world, "Splash", assets);
        FAIL() << "booted on broken data";
    } catch (const GameBootError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("settings.json: not valid JSON: line 1, column 18: number overflow parsing '1e400'"), std::string::npos)
            << message;
        EXPECT_NE(message.find("resources/Modes/SplashMode.json: line 1, column 58: number overflow parsing '1e400'"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("resources/Modes/MainMode.json: object \"MainMode\": component 0: unknown component kind"),
                  std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace velkaro
