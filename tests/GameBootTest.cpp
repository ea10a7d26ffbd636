/*
 * Boots the game from its own content and from altered copies of it, and checks what the boot
 * accepts, what it refuses and in which words. The refusal tests follow one path: fill a scratch
 * content folder, spoil something in it, boot a world from it, and search the text of the
 * GameBootError for the expected line. The scratch folder is a field of the fixture that each new
 * round wipes and the destructor removes. Since expected lines are searched for inside the whole
 * text, other complaints about a sparse folder don't disturb a check. Two tests let the booted
 * game run on instead, moving the focus with keys and measuring where the caption panel lies.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "app/GameBoot.h"
#include "menus/ScreenTexts.h"
#include "app/RequiredContent.h"
#include "core/ModeManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenLayout.h"
#include "menus/ScreenReader.h"
#include "screens/Captions.h"
#include "screens/SettingsUI.h"
#include "screens/StartUI.h"
#include "engine/ui/LayoutRect.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;

class GameBootTest : public GameFixture {
protected:
    // Runs even when an ASSERT ended the test early, so no test has to clean up after itself. The
    // check skips tests that boot the game's own data and never set a folder.
    ~GameBootTest() override {
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // An assets folder of the given files (path relative to the folder, then text).
    fs::path MakeAssets(std::initializer_list<std::pair<std::string, std::string>> files) {
        // The process id keeps test programs running side by side apart, and the test's name does
        // the same for tests within one process. Both stay the same during a test, so a second
        // call in a loop gets the same path again.
        scratch = fs::temp_directory_path() /
                  ("velkaro-boot-" + std::to_string(::getpid()) + "-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The round before may have left a FIFO or a link at one of these paths. Opening a
        // leftover FIFO for writing would wait for a reader, and a link to /dev/zero would swallow
        // the text.
        fs::remove_all(scratch);
        for (auto& [path, text] : files) {
            // For a file directly in the folder the parent is the folder itself, so this creates
            // scratch too. With an empty list the loop does nothing, and the returned path doesn't
            // exist yet.
            fs::create_directories((scratch / path).parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is
            // written out before a boot reads it.
            std::ofstream(scratch / path) << text;
        }
        return scratch;
    }

    // What the boot from `assets` reports as wrong; empty when it boots.
    std::string BootProblems(const fs::path& assets) {
        // Only a GameBootError becomes text; another exception passes through and fails the test.
        // The result of Boot isn't looked at, so an empty text means that no such error was
        // thrown.
        try {
            GameBoot::Boot(world, "Splash", assets);
        } catch (const GameBootError& e) {
            return e.what();
        }
        return "";
    }

    // Empty until a test makes a folder. Tests that copy the whole content set it directly instead
    // of calling MakeAssets, which is enough for the destructor to remove the copy.
    fs::path scratch;
};

TEST_F(GameBootTest, TheGamesOwnDataBootsIntoTheStartScene) {
    ASSERT_TRUE(GameBoot::Boot(world, "Splash"));
    // Boot itself makes the scene active, before a frame has run; the mode is asked for only after
    // one Step.
    EXPECT_EQ(world.Scenes().Active().name, "Splash");
    Step();
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Splash);
}

// A caption never covers the focused button, on any row of the settings screen the focus reaches.
TEST_F(GameBootTest, NoCaptionCoversTheFocusedSettingsRow) {
    ASSERT_TRUE(GameBoot::Boot(world, "Splash"));
    Step();
    velkaro::SettingsUI::Open();
    RunFor(0.5);
    auto* captions = velkaro::Captions::Instance.Get();
    ASSERT_TRUE(captions && captions->panel);
    engine::GameObject& panel = *captions->panel;
    // Measured anew at each call, since the panel may move as the focus does.
    auto placeOf = [&panel] { return engine::ScreenLayout::RectOf(panel); };
    // Compares heights only, with y growing downwards: the two are clear when one ends at or above
    // the start of the other. A caption from 600 to 680 is clear of a button from 680 to 720, but
    // not of one from 670 to 710.
    auto clear = [&](const engine::Rect& button) {
        const engine::Rect c = placeOf();
        return c.y + c.height <= button.y || button.y + button.height <= c.y;
    };
    // Up from Close, at the top, goes round every row from the last; the caption says each.
    for (int i = 0; i < 40; ++i) {
        StepWithKey(engine::KeyCode::Up);
        // One further frame passes after the key's own before the caption is measured against the
        // button.
        Step();
        ASSERT_TRUE(panel.ActiveSelf()) << "the focused button is said, so captioned";
        auto* reader = world.FindObjectOfType<velkaro::ScreenReader>();
        ASSERT_TRUE(reader && reader->Focused());
        EXPECT_TRUE(clear(engine::ScreenLayout::RectOf(reader->Focused()->Object()))) << reader->Focused()->Object().Name();
    }
}

// A focused button where the caption would lie sends it to the top for as long as the focus is
// there; the focus elsewhere, it is back at the bottom.
TEST_F(GameBootTest, ACaptionMovesOffAFocusedButtonBeneathItAndBack) {
    ASSERT_TRUE(GameBoot::Boot(world, "Splash"));
    Step();
    RunFor(5.5);
    ASSERT_TRUE(velkaro::StartUI::IsOpen());
    // FindNamed gives a pointer to const, while the test has to move the button, hence the cast.
    auto* quit = const_cast<engine::GameObject*>(ScreenTexts::FindNamed(velkaro::StartUI::Instance->Object(), "QuitButton"));
    ASSERT_NE(quit, nullptr);
    auto* place = quit->GetComponent<engine::LayoutRect>();
    ASSERT_NE(place, nullptr);
    // Pins the button to the bottom centre of its parent. Both anchors are the same point, so the
    // offsets alone give the size: 440 wide and 120 high, from 140 to 20 units above the bottom
    // edge. That is where the caption lies when nothing pushes it away.
    place->anchorMin = place->anchorMax = {0.5f, 1};
    place->offsetMin = {-220, -140};
    place->offsetMax = {220, -20};
    engine::GameObject& panel = *velkaro::Captions::Instance->panel;
    // Taken after the move, as the old rectangle would say nothing about the caption. The button
    // then stays put, so one reading is enough.
    const engine::Rect quitAt = engine::ScreenLayout::RectOf(*quit);
    // The comparisons are strict, so edges that only touch don't count as covering. As in the
    // settings test, only heights matter.
    auto covers = [&](const engine::Rect& c) { return c.y < quitAt.y + quitAt.height && quitAt.y < c.y + c.height; };
    auto* reader = world.FindObjectOfType<velkaro::ScreenReader>();
    ASSERT_NE(reader, nullptr);
    // Tabs until Quit has the focus, at most four times and not at all if it has it already.
    // Focused() can be null, so it is tested before its object is compared. The assertion after
    // the loop tells a button found from presses used up.
    for (int i = 0; i < 4 && !(reader->Focused() && &reader->Focused()->Object() == quit); ++i) {
        StepWithKey(engine::KeyCode::Tab);
        Step();
    }
    ASSERT_TRUE(reader->Focused() && &reader->Focused()->Object() == quit);
    ASSERT_TRUE(panel.ActiveSelf()) << "the focused button is said, so captioned";
    const engine::Rect top = engine::ScreenLayout::RectOf(panel);
    EXPECT_FALSE(covers(top));
    // Not covering Quit could also mean lying just above it; this demands that the caption starts
    // in the upper half of the screen.
    EXPECT_LT(top.y, engine::ScreenLayout::kHeight / 2);

    // Takes the focus to another button while Quit stays in place. The caption overlapping Quit
    // again then shows that the focus had moved it, not the button's position.
    StepWithKey(engine::KeyCode::BackTab);
    Step();
    ASSERT_TRUE(reader->Focused() && &reader->Focused()->Object() != quit);
    EXPECT_TRUE(covers(engine::ScreenLayout::RectOf(panel))) << "back at the bottom, where Quit lies";
}

TEST_F(GameBootTest, AnUnknownStartSceneIsReportedAsNotLoaded) {
    // A start scene that doesn't exist gives false, while bad content is told through a
    // GameBootError; if one were thrown here, the test would fail.
    EXPECT_FALSE(GameBoot::Boot(world, "NoSuchScene"));
}

TEST_F(GameBootTest, BrokenDataStopsTheBootWithEveryProblemNamed) {
    // Two files are damaged in different ways: the mode is well-formed JSON that names an unknown
    // component kind, and the scene breaks off in the middle. Both must be named, so the first
    // problem found may not end the check.
    fs::path assets = MakeAssets({
        {"settings.json", R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
        {"resources/Modes/SplashMode.json", R"({"components": [{"type": "NoSuchKind"}]})"},
        {"scenes/Splash.json", R"({"objects": [ {"name": "Broken", )"},
    });
    try {
        // Called directly and not through BootProblems, so that a normal return is itself a
        // failure.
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

// A copy of the game's own content with one file changed or removed.
TEST_F(GameBootTest, WhatTheScreensSayIsCheckedAtBoot) {
    // With no files given, MakeAssets only clears the path; the recursive copy then creates the
    // folder.
    fs::path assets = MakeAssets({});
    fs::copy(GameBoot::DefaultAssetsFolder(), assets, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The unchanged copy comes first, so a complaint about Screens.json further down can be put
    // down to the edit.
    EXPECT_EQ(BootProblems(assets).find("Screens.json"), std::string::npos);
    std::ifstream in(assets / ScreenTexts::kFile);
    std::string texts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string broken = texts;
    // Both names are seven characters long with their braces. Should the text no longer hold
    // {Rules}, find gives npos and replace throws std::out_of_range, so the test can't go on with
    // an unchanged file.
    broken.replace(broken.find("{Rules}"), 7, "{Rulez}");
    std::ofstream(assets / ScreenTexts::kFile, std::ios::trunc) << broken;
    EXPECT_NE(BootProblems(assets).find(R"(screen RulesUI names "Rulez")"), std::string::npos);
    fs::remove(assets / ScreenTexts::kFile);
    EXPECT_NE(BootProblems(assets).find(assets.filename().string() + "/speech/Screens.json: missing"), std::string::npos)
        << "named by the content folder's own name";
}

TEST_F(GameBootTest, ANumberTooLargeInTheSettingsIsNamedAndHidesNoOtherProblem) {
    // 1e400 is well-formed JSON but beyond the largest double, about 1.8e308, so parsing it
    // overflows. The third file has an ordinary fault, to show that two files that can't be parsed
    // don't end the check.
    fs::path assets = MakeAssets({
        {"settings.json", R"({"supportEmail": 1e400, "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
        {"resources/Modes/SplashMode.json", R"({"components": [{"type": "NoSuchKind"}], "position": [0, 1e400, 0]})"},
        {"resources/Modes/MainMode.json", R"({"components": [{"type": "NoSuchKind"}]})"},
    });
    std::string message = BootProblems(assets);
    ASSERT_FALSE(message.empty()) << "booted on broken data";
    // The column is that of the number's first digit. In settings.json the brace, the 14
    // characters of the quoted key, the colon and a space take columns 1 to 17, so the number
    // begins at 18; counting the same way gives 58 for the mode.
    EXPECT_NE(message.find("settings.json: not valid JSON: line 1, column 18: number overflow parsing '1e400'"), std::string::npos)
        << message;
    EXPECT_NE(message.find("resources/Modes/SplashMode.json: line 1, column 58: number overflow parsing '1e400'"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("resources/Modes/MainMode.json: object \"MainMode\": component 0: unknown component kind"),
              std::string::npos)
        << message;
}

TEST_F(GameBootTest, CaptionTextsThatAreNotTextStopTheBootNamingTheFileAndClip) {
    // The first voice line is a string, the second a list holding one. A list of one text is not
    // taken in place of the text, and the message has to give the key it stands under.
    fs::path assets = MakeAssets({
        {"settings.json", R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
        {"audio/voice/VoiceLines.json", R"({"Lesson1Line0": "Welcome.", "Lesson1Line1": ["Swing."]})"},
    });
    std::string message = BootProblems(assets);
    EXPECT_NE(message.find("audio/voice/VoiceLines.json: the text of \"Lesson1Line1\" is not text"), std::string::npos)
        << message;
}

// A FIFO would block the start for ever and an endless device eat the memory: only a regular file
// is read, and no larger than its kind needs.
TEST_F(GameBootTest, AContentFileThatIsNotAFileOrTooLargeIsRefusedByName) {
    const std::string settings = R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})";
    struct Case {
        std::string file;
        // Puts the offending thing at the given path, which must be free: mkfifo, for one, fails
        // when something is already there.
        std::function<void(const fs::path&)> plant;
        std::string problem;
    };
    // Spaces after the JSON leave it valid, so its size is the only reason left to refuse it. The
    // size must not be below the text's length, as the subtraction is unsigned. The cases ask for
    // one byte over the limit: 65537 for 64 KiB and 4194305 for 4 MiB.
    auto padded = [](std::string text, std::size_t size) { return text + std::string(size - text.size(), ' '); };
    // The wording depends on the kind of file and is matched letter by letter: "cannot be read"
    // for the settings, "can't be read" for a template. A FIFO in a scene's place is told as
    // missing, not as a FIFO.
    const Case cases[] = {
        {"settings.json", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "cannot be read: it is a FIFO, not a file"},
        {"settings.json", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "cannot be read: it is a character device, not a file"},
        {"settings.json", [](const fs::path& p) { fs::create_directory(p); }, "cannot be read: it is a folder, not a file"},
        {"settings.json", [&](const fs::path& p) { std::ofstream(p) << padded(settings, (64 << 10) + 1); },
         "cannot be read: it is larger than 64 KiB"},
        {"resources/Modes/SplashMode.json", [&](const fs::path& p) { std::ofstream(p) << padded("{}", (4 << 20) + 1); },
         "can't be read: it is larger than 4 MiB"},
        {"scenes/Splash.json", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        fs::path assets = MakeAssets({{"settings.json", settings}, {"scenes/Splash.json", R"({"objects": []})"},
                                      {"resources/Modes/SplashMode.json", "{}"}});
        // Frees the path for plant; the other two files stay as they are, so the planted one is
        // the only change.
        fs::remove(assets / c.file);
        c.plant(assets / c.file);
        std::string message = BootProblems(assets);
        EXPECT_NE(message.find(c.file + ": " + c.problem), std::string::npos) << message;
    }
}

TEST_F(GameBootTest, EveryTemplateAndSceneTheGameOpensByNameMustBeThere) {
    const RequiredContent& content = RequiredContent::Game();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(content.Required().empty());
    for (const auto& entry : content.Required()) {
        SCOPED_TRACE(entry.name);
        scratch = fs::temp_directory_path() / ("velkaro-boot-required-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        // A fresh full copy for each entry, so that exactly one file is gone at a time.
        fs::copy(GameBoot::DefaultAssetsFolder(), scratch, fs::copy_options::recursive);
        std::string relative = (entry.scene ? "scenes/" : "resources/") + entry.name + ".json";
        // remove returns true only if there was a file, so an entry that the real content doesn't
        // hold already fails here.
        ASSERT_TRUE(fs::remove(scratch / relative));
        std::string message = BootProblems(scratch);
        // An entry UI/RulesUI needed by "the screen RulesUI" gives, after the folder's name,
        // resources/UI/RulesUI.json: missing; it holds the template "UI/RulesUI" that the screen
        // RulesUI opens.
        std::string line = scratch.filename().string() + "/" + relative + ": missing; it holds the " +
                           (entry.scene ? "scene \"" : "template \"") + entry.name + "\" that " + entry.neededBy +
                           " opens";
        EXPECT_NE(message.find(line), std::string::npos) << message;
    }
}

// Rewrites a template so that its buttons call nothing: the onClick keys stay but hold empty
// lists. The file is read whole, and its stream closed, before it is opened again for truncation.
void EmptyEveryOnClick(const fs::path& file) {
    nlohmann::json t = nlohmann::json::parse(std::ifstream(file));
    // A std::function, because the lambda has to call itself for the children. Nodes are taken by
    // reference, so the changes land in t.
    std::function<void(nlohmann::json&)> empty = [&](nlohmann::json& node) {
        if (node.contains("components"))
            for (auto& c : node["components"])
                if (c.contains("onClick")) c["onClick"] = nlohmann::json::array();
        if (node.contains("children"))
            for (auto& child : node["children"]) empty(child);
    };
    empty(t);
    std::ofstream(file, std::ios::trunc) << t.dump(1);
}

// Each of these once started and then stalled play without a word: what the flow opens is
// checked at start.
TEST_F(GameBootTest, AScreenOrThrowTheFlowNeedsThatIsGoneOrSwappedStopsTheStart) {
    struct Case {
        const char* file;
        const char* replacement;  // another file's path, a text ("{..."), "edit: ...", or null to delete
        // The text after the folder's name. It can name another file than the changed one: with a
        // bare Canvas as resources/Combat/Gauges.json, the complaint is that scenes/MainScene.json
        // lacks BlockIndicatorUI.
        const char* expected;
    };
    const Case cases[] = {
        {"resources/UI/RulesUI.json", nullptr,
         "resources/UI/RulesUI.json: missing; it holds the template \"UI/RulesUI\" that the screen RulesUI opens"},
        {"resources/UI/BattleUI.json", nullptr,
         "resources/UI/BattleUI.json: missing; it holds the template \"UI/BattleUI\" that the screen BattleUI opens"},
        {"resources/UI/CalibrationUI.json", "{}",
         "resources/UI/CalibrationUI.json: object \"CalibrationUI\": carries no CalibrationUI, which the screen "
         "CalibrationUI looks for on the template's root"},
        {"resources/UI/BattleUI.json", "resources/UI/RulesUI.json",
         "resources/UI/BattleUI.json: object \"RulesUI\": carries no BattleUI"},
        {"resources/EnemyWeapons/NinjaStar.json", "resources/Enemies/Oni.json",
         "resources/EnemyWeapons/NinjaStar.json: object \"Oni\": carries no NinjaStar, which a throwing enemy looks for"},
        {"resources/Modes/MainMode.json", "resources/Modes/SplashMode.json",
         "resources/Modes/MainMode.json: object \"SplashMode\": carries no MainMode"},
        {"resources/UI/RulesUI.json", "edit: the continue button's onClick emptied",
         "resources/UI/RulesUI.json: object \"RulesUI\": no button's \"onClick\" calls RulesUI.OnContinue_Pressed, which the "
         "screen RulesUI needs pressed"},
        {"scenes/Splash.json", R"({"objects": []})",
         "scenes/Splash.json: no object carries GameManager, which the game looks for in the scene \"Splash\""},
        {"scenes/MainScene.json", "scenes/ModeSelect.json",
         "scenes/MainScene.json: no object carries Player, which the game looks for in the scene \"MainScene\""},
        {"scenes/ModeSelect.json", R"({"objects": [{"template": "Game/GameManager", "name": "GameManager"}]})",
         "scenes/ModeSelect.json: no object carries WearableControl, which the game looks for in the scene \"ModeSelect\""},
        {"resources/Combat/Gauges.json", "resources/UI/CalibrationUI.json",
         "resources/Combat/Gauges.json: object \"CalibrationUI\": carries the screen CalibrationUI, whose template is "
         "\"UI/CalibrationUI\"; a screen is only ever its own template"},
        {"resources/Combat/Gauges.json", R"({"components": [{"type": "Canvas"}]})",
         "scenes/MainScene.json: no object carries BlockIndicatorUI, which the game looks for in the scene \"MainScene\""},
        {"resources/AudioSourceTemplate/Audio3D.json", "resources/AudioSourceTemplate/Audio2D.json",
         "resources/AudioSourceTemplate/Audio3D.json: object \"Audio3D\": component AudioSource: field \"spatial\": must be "
         "true for every multi-source audio controller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        scratch = fs::temp_directory_path() / ("velkaro-boot-stall-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::copy(GameBoot::DefaultAssetsFolder(), scratch, fs::copy_options::recursive);
        // Null is tested first, as the next branches read the first character. The words after
        // "edit:" are for the reader only; each such case runs the same edit.
        if (!c.replacement)
            fs::remove(scratch / c.file);
        else if (c.replacement[0] == '{')
            std::ofstream(scratch / c.file, std::ios::trunc) << c.replacement;
        else if (std::string(c.replacement).starts_with("edit:"))
            EmptyEveryOnClick(scratch / c.file);
        else
            fs::copy_file(scratch / c.replacement, scratch / c.file, fs::copy_options::overwrite_existing);
        std::string message = BootProblems(scratch);
        EXPECT_NE(message.find(scratch.filename().string() + "/" + c.expected), std::string::npos) << message;
    }
}

// A template every scene places, or one placed inside another, with one bad field: the field
// alone is told, not each object that places it nor each kind it then seems to lack.
TEST_F(GameBootTest, OneBadFieldOfAPlacedTemplateIsOneProblem) {
    // The second text must stand in the file exactly as given here, spacing included.
    const std::pair<const char*, const char*> cases[] = {
        {"resources/Game/GameManager.json", R"("isTutorialEnabled": true)"},
        {"resources/Combat/Player.json", R"("weaponDamage": 1)"},
        {"resources/UI/BlockIndicatorUI.json", R"("capacity": 2.0)"},
    };
    for (auto& [file, field] : cases) {
        SCOPED_TRACE(file);
        scratch = fs::temp_directory_path() / ("velkaro-boot-one-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::copy(GameBoot::DefaultAssetsFolder(), scratch, fs::copy_options::recursive);
        std::ifstream in(scratch / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // In the first case the lines below turn "isTutorialEnabled": true into
        // "isTutorialEnabled": "x". The JSON stays well-formed, and only the kind of the value is
        // wrong.
        const std::string wanted(field);
        ASSERT_NE(text.find(wanted), std::string::npos);
        // A value of the wrong kind.
        const std::string broken = wanted.substr(0, wanted.find(':')) + R"(: "x")";
        text.replace(text.find(wanted), wanted.size(), broken);
        std::ofstream(scratch / file, std::ios::trunc) << text;
        const std::string message = BootProblems(scratch);
        // The lines of the content's own files (the clips, loaded by the first case, come again).
        std::istringstream lines(message);
        // Each problem takes a line of its own, so counting the lines with the folder's name
        // counts the problems. A second line would mean that the bad template was told again for
        // something that places it.
        std::vector<std::string> named;
        for (std::string line; std::getline(lines, line);)
            if (line.find(scratch.filename().string() + "/") != std::string::npos) named.push_back(line);
        ASSERT_EQ(named.size(), 1u) << message;
        EXPECT_NE(named[0].find(scratch.filename().string() + "/" + file), std::string::npos) << message;
    }
}

TEST_F(GameBootTest, AWebsiteButtonTakesOnlyHttpHttpsAndMailtoAddresses) {
    struct Case {
        std::string address;
        std::string problem;  // empty: accepted
    };
    // The 7 characters of "mailto:", 100000 for the name and 10 for the rest make the 100017 bytes
    // in the message, which quotes only the beginning of the address.
    const std::string longMailbox = "mailto:" + std::string(100000, 'a') + "@b.example";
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
        // A mail gets its subject and body and nothing else: no copy, attachment or header of its own.
        {"mailto:support@velkaro.example?subject=Hi%20there&body=Hello", ""},
        {"mailto:support@velkaro.example?subject=Hi&attach=/etc/passwd",
         R"x(the mail address "mailto:support@velkaro.example?subject=Hi&attach=/etc/passwd" sets "attach"; only its subject and body may be given)x"},
        {"mailto:support@velkaro.example?BCC=x@y.example",
         R"x(the mail address "mailto:support@velkaro.example?BCC=x@y.example" sets "BCC"; only its subject and body may be given)x"},
        {"mailto:support@velkaro.example?body=Hi%0d%0aBcc:x@y.example",
         R"x(the address "mailto:support@velkaro.example?body=Hi%0d%0aBcc:x@y.example" holds a broken %-escape or an escaped control character)x"},
        {"https://a.example/100%", R"x(the address "https://a.example/100%" holds a broken %-escape or an escaped control character)x"},
        {longMailbox, R"x(the address "mailto:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"... is 100017 bytes long, more than 2000)x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // dump() writes the address as a quoted and escaped JSON string, so the template stays
        // well-formed and only the address is judged.
        fs::path assets = MakeAssets({
            {"settings.json", R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://b.example", "layerNames": ["Default"]})"},
            {"resources/UI/Site.json", std::string(R"({"components": [{"type": "OpenWebsiteButton", "fields": {"websiteURL": )") +
                                           nlohmann::json(c.address).dump() + "}}]}"},
        });
        std::string message = BootProblems(assets);
        std::string line = R"(resources/UI/Site.json: object "Site": component OpenWebsiteButton: field "websiteURL": )" +
                           c.problem;
        // A refused address has to give its exact line. For an accepted one Site.json must not be
        // named at all, whatever else a folder this sparse brings up.
        if (!c.problem.empty()) EXPECT_NE(message.find(line), std::string::npos) << message;
        else EXPECT_EQ(message.find("Site.json"), std::string::npos) << message;
    }
}

// A game installed anywhere reads the content beside its executable's folder, not the checkout's.
TEST_F(GameBootTest, AnInstalledGameFindsItsContentBesideItsExecutable) {
    // Neither executable path below exists on disk; the search starts from the path alone. For
    // root/games/velkaro it finds the share folder next to games. The other has no share folder
    // next to its bin, so the compiled-in default is used.
    fs::path root = MakeAssets({{"share/games/velkaro/scenes/Splash.json", "{}"}});
    EXPECT_EQ(GameBoot::FindAssetsFolder(root / "games" / "velkaro"), root / "share/games/velkaro");
    // Without an installed layout, the checkout's content.
    EXPECT_EQ(GameBoot::FindAssetsFolder(root / "elsewhere" / "bin" / "velkaro"), fs::path(VELKARO_DEFAULT_ASSETS));
}

}  // namespace
}  // namespace velkaro
