#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/GameBoot.h"
#include "app/RequiredContent.h"
#include "core/ModeManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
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
                  ("velkaro-boot-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        for (auto& [path, text] : files) {
            fs::create_directories((scratch / path).parent_path());
            std::ofstream(scratch / path) << text;
        }
        return scratch;
    }

    // What the boot from `assets` reports as wrong; empty when it boots.
    std::string BootProblems(const fs::path& assets) {
        try {
            GameBoot::Boot(world, "Splash", assets);
        } catch (const GameBootError& e) {
            return e.what();
        }
        return "";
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
    std::string message = BootProblems(assets);
    ASSERT_FALSE(message.empty()) << "booted on broken data";
    EXPECT_NE(message.find("settings.json: not valid JSON: line 1, column 18: number overflow parsing '1e400'"), std::string::npos)
        << message;
    EXPECT_NE(message.find("resources/Modes/SplashMode.json: line 1, column 58: number overflow parsing '1e400'"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("resources/Modes/MainMode.json: object \"MainMode\": component 0: unknown component kind"),
              std::string::npos)
        << message;
}

TEST_F(GameBootTest, EveryTemplateAndSceneTheGameOpensByNameMustBeThere) {
    const RequiredContent& content = RequiredContent::Game();
    ASSERT_FALSE(content.Required().empty());
    for (const auto& entry : content.Required()) {
        SCOPED_TRACE(entry.name);
        scratch = fs::temp_directory_path() / ("velkaro-boot-required-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::copy(GameBoot::DefaultAssetsFolder(), scratch, fs::copy_options::recursive);
        std::string relative = (entry.scene ? "scenes/" : "resources/") + entry.name + ".json";
        ASSERT_TRUE(fs::remove(scratch / relative));
        std::string message = BootProblems(scratch);
        std::string line = scratch.filename().string() + "/" + relative + ": missing; it holds the " +
                           (entry.scene ? "scene \"" : "template \"") + entry.name + "\" that " + entry.neededBy +
                           " opens";
        EXPECT_NE(message.find(line), std::string::npos) << message;
    }
}

TEST_F(GameBootTest, AWebsiteButtonTakesOnlyHttpHttpsAndMailtoAddresses) {
    struct Case {
        const char* address;
        const char* problem;  // empty: accepted
    };
    const Case cases[] = {
        {"https://www.velkaro.example/news", ""},
        {"http://velkaro.example", ""},
        {"mailto:support@velkaro.example?subject=Hi", ""},
        {"javascript:alert(1)", R"x(expected an http, https or mailto address, got "javascript:alert(1)")x"},
        {"file:///etc/passwd", R"x(expected an http, https or mailto address, got "file:///etc/passwd")x"},
        {"HTTPS://velkaro.example", R"x(expected an http, https or mailto address, got "HTTPS://velkaro.example")x"},
        {"https://", R"x(the address "https://" names no site or mailbox)x"},
        {"https:///etc", R"x(the address "https:///etc" names no site or mailbox)x"},
        {"https://a.example/x y", R"x(the address "https://a.example/x y" holds a space, a control character or a non-ASCII byte)x"},
        {"", R"x(expected an http, https or mailto address, got "")x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        fs::path assets = MakeAssets({
            {"settings.json", R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
            {"resources/UI/Site.json", std::string(R"({"components": [{"type": "OpenWebsiteButton", "fields": {"websiteURL": )") +
                                           nlohmann::json(c.address).dump() + "}}]}"},
        });
        std::string message = BootProblems(assets);
        std::string line = R"(resources/UI/Site.json: object "Site": component OpenWebsiteButton: field "websiteURL": )" +
                           std::string(c.problem);
        if (*c.problem) EXPECT_NE(message.find(line), std::string::npos) << message;
        else EXPECT_EQ(message.find("Site.json"), std::string::npos) << message;
    }
}

// A game installed anywhere reads the content beside its executable's folder, not the checkout's.
TEST_F(GameBootTest, AnInstalledGameFindsItsContentBesideItsExecutable) {
    fs::path root = MakeAssets({{"share/games/velkaro/scenes/Splash.json", "{}"}});
    EXPECT_EQ(GameBoot::FindAssetsFolder(root / "games" / "velkaro"), root / "share/games/velkaro");
    // Without an installed layout, the checkout's content.
    EXPECT_EQ(GameBoot::FindAssetsFolder(root / "elsewhere" / "bin" / "velkaro"), fs::path(VELKARO_DEFAULT_ASSETS));
}

}  // namespace
}  // namespace velkaro
