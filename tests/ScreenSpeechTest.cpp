#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include "app/HeadlessBinding.h"
#include "runner/HeadlessRunner.h"
#include "app/RequiredContent.h"
#include "app/VelkaroProbe.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/Services.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/ui/Button.h"
#include "menus/MenuBase.h"
#include "menus/ScreenReader.h"
#include "menus/ScreenTexts.h"

namespace velkaro {
namespace {

// One trace line, flattened. Fields that do not belong to the event stay empty, so a caller must
// look at ev before it trusts menu, op or text.
struct Record {
    double t = 0;
    std::string ev, menu, op, text;
};

// Reads one JSON object per line and keeps the trace's order. A line that is not JSON, or that
// lacks a key asked for with at, throws and so fails the test that called.
std::vector<Record> Records(const std::string& trace) {
    std::vector<Record> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        Record r;
        r.t = j.at("t");
        r.ev = j.at("ev");
        if (r.ev == "menu") {
            r.menu = j.at("menu");
            r.op = j.at("op");
        }
        // The wearable's connection panel is drawn over the screens; shown, it is one of them.
        if (r.ev == "panel") {
            // Renaming the event lets the open and close logic below treat the panel like a
            // screen. An op other than "show" counts as a close.
            r.ev = "menu";
            r.menu = "the connection panel";
            r.op = j.at("op") == "show" ? "open" : "close";
        }
        if (r.ev == "speech") r.text = j.at("text");
        out.push_back(r);
    }
    return out;
}

std::string RunGame(HeadlessOptions options, const Script* script, int& status) {
    VelkaroProbe probe;
    std::ostringstream trace, errors, output;
    status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, script, &trace, errors, &output);
    return trace.str() + errors.str();
}

// A player who cannot see meets every screen (the connection panel among them) on these walks
// through the game; each screen that stays open a tenth of a second says something within it.
TEST(ScreenSpeech, EveryScreenAPlayerMeetsSpeaksWithinATenthOfASecondOfOpening) {
    HeadlessOptions human;
    human.autoplay = true;
    human.skill = HeadlessOptions::Skill::Human;
    human.seed = 8;  // two deaths on the way
    HeadlessOptions ronin;
    ronin.prefs.emplace_back("RoninUnlocked", 1);
    HeadlessOptions blind;
    blind.autoplay = true;
    blind.blind = true;
    struct Walk {
        const char* what;
        HeadlessOptions options;
        const char* script;
    };
    const Walk walks[] = {
        {"the keyboard alone, from launch into play, through the enemies and settings", {}, "tests/scripts/keys_only.vks"},
        {"the multipoint warning over a round, answered with the keys", {}, "tests/scripts/multipoint_keys.vks"},
        {"a round paused and resumed", ronin, "tests/scripts/pause.vks"},
        {"a whole game with deaths, as a person plays", human, nullptr},
        {"a whole game by ear and the focus keys", blind, nullptr},
    };
    std::set<std::string> met;
    for (const Walk& walk : walks) {
        std::optional<Script> script;
        if (walk.script) script = Script::Load(walk.script);
        int status = -1;
        std::string trace = RunGame(walk.options, script ? &*script : nullptr, status);
        EXPECT_EQ(status, 0) << walk.what;
        std::vector<Record> records = Records(trace);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& open = records[i];
            if (open.ev != "menu" || open.op != "open") continue;
            bool spoken = false, closedSoon = false;
            for (std::size_t k = i + 1; k < records.size() && records[k].t <= open.t + 0.1 + 1e-9; ++k) {
                spoken = spoken || records[k].ev == "speech";
                closedSoon = closedSoon || (records[k].ev == "menu" && records[k].op == "close" && records[k].menu == open.menu);
            }
            if (closedSoon) continue;
            met.insert(open.menu);
            EXPECT_TRUE(spoken) << walk.what << ": " << open.menu << " opened at " << open.t << " s says nothing within 0.1 s";
        }
    }
    std::vector<std::string> screens = RequiredContent::Game().SpokenScreens();
    screens.emplace_back("the connection panel");
    for (const std::string& screen : screens) EXPECT_TRUE(met.count(screen)) << screen << " was never met: no walk reaches it";
}

// The texts alone, in the order they were said; the tests below lean on that order to tell what
// came before what.
std::vector<std::string> Spoken(const std::string& trace) {
    std::vector<std::string> out;
    for (const Record& r : Records(trace))
        if (r.ev == "speech") out.push_back(r.text);
    return out;
}

// The wearable lost in a round is said, and the round holds still (its time left, asked for with
// the T key, does not move) until it is back, when it is said again and the time runs on.
TEST(SpokenMoments, TheWearableLostInARoundHoldsItUntilItIsBack) {
    Script script = Script::Load("tests/scripts/wearable_lost.vks");
    HeadlessOptions options;
    options.prefs.emplace_back("RoninUnlocked", 1);
    int status = -1;
    std::string trace = RunGame(options, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::vector<int> left;
    // stoi reads the digits at the front and stops at the space, so "42 seconds left" gives 42.
    // Such a text without a leading number would throw.
    for (const std::string& text : Spoken(trace))
        if (text.ends_with(" seconds left")) left.push_back(std::stoi(text));
    // The script has to ask three times: before the pause has run, at its end, and after the
    // wearable is back. The comparisons below index all three, so this stops the test if one is
    // absent.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1], left[0]) << "five seconds without the wearable";
    EXPECT_LT(left[2], left[1]) << "two seconds after it came back";
}

// The last heart lost opens the death screen in the same frame: its words come after the news,
// queued behind it, rather than cut it off.
TEST(SpokenMoments, TheDeathScreenSpeaksAfterNoHeartsLeftRatherThanOverIt) {
    Script script = Script::Load("tests/scripts/death_retry.vks");
    HeadlessOptions options;
    options.prefs.emplace_back("RoninUnlocked", 1);
    int status = -1;
    std::string trace = RunGame(options, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::istringstream in(trace);
    std::vector<std::pair<std::string, bool>> said;  // from "no hearts left" to the next two
    for (std::string line; std::getline(in, line) && said.size() < 2;) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("ev", "") != "speech") continue;
        std::string text = j.at("text");
        if (said.empty() && text != "no hearts left") continue;
        said.emplace_back(text, j.at("interrupt").get<bool>());
    }
    ASSERT_EQ(said.size(), 2u) << trace;
    EXPECT_TRUE(said[1].first.starts_with("You have fallen")) << said[1].first;
    EXPECT_FALSE(said[1].second) << "the death screen cut off the last heart's news";
}

// Escape pauses a round: from the pause screen's opening to its close nothing spawns, sounds or
// counts down, and its words name it; Resume counts in and the round goes on from the same second.
TEST(PauseScreen, EscapeHoldsTheRoundStillUntilResumeCountsIn) {
    Script script = Script::Load("tests/scripts/pause.vks");
    HeadlessOptions options;
    options.prefs.emplace_back("RoninUnlocked", 1);
    int status = -1;
    std::string trace = RunGame(options, &script, status);
    ASSERT_EQ(status, 0) << trace;
    double opened = -1, closed = -1;
    std::vector<nlohmann::json> records;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        records.push_back(nlohmann::json::parse(line));
        const nlohmann::json& j = records.back();
        if (j.at("ev") == "menu" && j.at("menu") == "PauseUI") (j.at("op") == "open" ? opened : closed) = j.at("t");
    }
    std::vector<std::string> spokenWhilePaused;
    std::vector<int> left;
    for (const nlohmann::json& j : records) {
        const std::string ev = j.at("ev");
        // Play goes on in the frame the screen closes.
        const bool paused = j.at("t") >= opened && j.at("t") < closed;
        if (ev == "speech") {
            const std::string text = j.at("text");
            if (text.ends_with(" seconds left")) left.push_back(std::stoi(text));
            if (paused) spokenWhilePaused.push_back(text);
        }
        if (paused && (ev == "spawn" || ev == "destroy" || (ev == "audio" && j.at("op") != "pause")))
            ADD_FAILURE() << "while paused: " << j.dump();
    }
    ASSERT_GT(opened, 0);
    ASSERT_GT(closed, opened);
    ASSERT_FALSE(spokenWhilePaused.empty());
    EXPECT_TRUE(spokenWhilePaused[0].starts_with("Paused.")) << spokenWhilePaused[0];
    EXPECT_NE(std::find(spokenWhilePaused.begin(), spokenWhilePaused.end(), "Resuming in three"), spokenWhilePaused.end());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1], left[0]) << "five seconds paused";
    EXPECT_LT(left[2], left[1]) << "two seconds after the count-in";
}

// Enter skips the splash and the lesson line being said (the lesson goes straight on to what came
// after it); the repeat key says the line again from its start, or the prompt's words after it.
TEST(SkipAndRepeat, EnterSkipsTheSplashAndALineAndTheRepeatKeySaysTheLastAgain) {
    Script script = Script::Load("tests/scripts/skip.vks");
    int status = -1;
    std::string trace = RunGame({}, &script, status);
    ASSERT_EQ(status, 0) << trace;
    double startOpened = -1, promptOpened = -1, lineStopped = -1;
    std::vector<double> linePlays;
    int prompts = 0;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        const std::string ev = j.at("ev");
        const double t = j.at("t");
        if (ev == "menu" && j.at("op") == "open" && j.at("menu") == "StartUI" && startOpened < 0) startOpened = t;
        if (ev == "menu" && j.at("op") == "open" && j.at("menu") == "ContinueUI" && promptOpened < 0) promptOpened = t;
        if (ev == "audio" && j.at("clip") == "Lesson1Line0") (j.at("op") == "play" ? linePlays.push_back(t) : void(lineStopped = t));
        if (ev == "speech" && j.at("text") == "Press Enter to continue.") ++prompts;
    }
    EXPECT_NEAR(startOpened, 0.5, 0.02) << "the splash holds 4 s unskipped";
    ASSERT_EQ(linePlays.size(), 2u) << "said, then said again";
    EXPECT_NEAR(linePlays[1] - linePlays[0], 1, 0.02);
    EXPECT_NEAR(lineStopped, linePlays[1] + 1, 0.02) << "skipped a second into the line said again";
    EXPECT_EQ(promptOpened, lineStopped) << "the lesson goes on at once";
    EXPECT_EQ(prompts, 2);
}

// A round left from the pause screen with the keys asks first, and takes none of the play screen's
// words along; the next game's rules and calibration then keep the run's calibration on Enter.
TEST(PauseScreen, LeavingAsksFirstAndTheNextGameKeepsTheCalibration) {
    Script script = Script::Load("tests/scripts/shortcut.vks");
    int status = -1;
    std::string trace = RunGame({}, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::vector<Record> records = Records(trace);
    bool inPlay = false, left = false;
    double calibrationOpened = -1, kept = -1;
    for (const Record& r : records) {
        if (r.ev == "menu" && r.menu == "BattleUI") {
            left = left || (inPlay && r.op == "close");
            inPlay = r.op == "open";
        }
        if (r.ev == "speech" && !inPlay && left) {
            EXPECT_FALSE(r.text.starts_with("Adventure.")) << "the play screen's words after it closed, at " << r.t;
        }
        if (r.ev == "menu" && r.menu == "CalibrationUI" && r.op == "open") calibrationOpened = r.t;
        if (r.ev == "speech" && r.text.find("Calibration complete") != std::string::npos) kept = r.t - calibrationOpened;
    }
    EXPECT_TRUE(left);
    EXPECT_LT(kept, 0.1) << "the second calibration is the first one kept";
}

// Back from a screen says where the player has come to before the button there, and the settings
// screen counts what the focus then reaches.
TEST(ScreenSpeech, BackSaysTheScreenComeToAndTheSettingsCountIsTheFocussOwn) {
    Script script = Script::Load("tests/scripts/keys_only.vks");
    int status = -1;
    std::vector<std::string> spoken = Spoken(RunGame({}, &script, status));
    ASSERT_EQ(status, 0);
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Choose a mode. Settings, button, 2 of 6"), spoken.end());
    auto settings = std::find_if(spoken.begin(), spoken.end(), [](auto& t) { return t.starts_with("Settings. "); });
    ASSERT_NE(settings, spoken.end());
    ASSERT_NE(settings + 1, spoken.end());
    const int listed = std::stoi(settings->substr(10)) + 1;  // "Settings. 24 settings and Close"
    EXPECT_TRUE(settings[1].ends_with(" of " + std::to_string(listed))) << *settings << " / " << settings[1];
}

// The death screen says what dealt the last blow, as the enemy that dealt it names its blow, and
// offers one way to the main menu.
TEST(ScreenSpeech, TheDeathScreenSaysWhatKilledThePlayer) {
    Script script = Script::Load("tests/scripts/death_retry.vks");
    HeadlessOptions options;
    options.prefs.emplace_back("RoninUnlocked", 1);
    int status = -1;
    std::string trace = RunGame(options, &script, status);
    ASSERT_EQ(status, 0);
    std::string lastSpawned, deathWords, focus;
    for (const Record& r : Records(trace)) {
        if (r.ev == "speech" && r.text.starts_with("You have fallen")) deathWords = r.text;
        if (r.ev == "speech" && r.text.starts_with("Try Again, button") && focus.empty()) focus = r.text;
    }
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line) && deathWords.empty() == false;) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") == "spawn") lastSpawned = j.at("object");
        if (j.at("ev") == "menu" && j.at("menu") == "PlayerDiedUI") break;
    }
    ASSERT_FALSE(lastSpawned.empty());
    const std::string enemy = lastSpawned.substr(0, lastSpawned.find('('));
    EXPECT_NE(deathWords.find(". The " + enemy + "'s "), std::string::npos) << deathWords;
    EXPECT_EQ(focus, "Try Again, button, 1 of 2");
}

// Story gives six hearts, and a game speed of 75% counts a round's seconds down at three
// quarters of the time that passes.
TEST(SpokenMoments, StoryAtThreeQuartersSpeedHasSixHeartsAndASlowerRound) {
    Script script = Script::Load("tests/scripts/slow.vks");
    HeadlessOptions options;
    options.prefs = {{"RoninUnlocked", 1}, {"Difficulty", 0}, {"GameSpeed", 75}};
    int status = -1;
    std::string trace = RunGame(options, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::vector<int> left;
    for (const std::string& text : Spoken(trace))
        if (text.ends_with(" seconds left")) left.push_back(std::stoi(text));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0] - left[1], 6) << "eight seconds at three quarters' speed";
}

// Each enemy on the enemies screen is heard, from the side it is said to be on: its footsteps,
// its warning and its swing, in that order; a thrower's first warning is its star, before its steps.
TEST(ScreenSpeech, TheEnemiesScreenPlaysEachEnemyFromTheSideItNames) {
    Script script = Script::Load("tests/scripts/enemies_heard.vks");
    int status = -1;
    std::string trace = RunGame({}, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::map<std::string, std::vector<std::pair<std::string, double>>> heard;  // clip and delay, by enemy
    std::map<std::string, double> side;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || j.at("op") != "play-delayed") continue;
        const std::string object = j.at("object");
        heard[object].emplace_back(j.at("clip"), j.at("delay"));
        side[object] = j.at("pos")[0];
    }
    for (const auto& [enemy, x] : {std::pair{"Harpy", -3.0}, std::pair{"Oni", 3.0}}) {
        const std::string object = std::string(enemy) + " heard";
        ASSERT_EQ(heard[object].size(), 5u) << object;
        EXPECT_EQ(side[object], x) << object;
        const auto& sounds = heard[object];
        EXPECT_EQ(sounds.front().first, std::string(enemy) + "Footstep");
        EXPECT_EQ(sounds.back().first, std::string(enemy) + "Swing");
        EXPECT_TRUE(std::is_sorted(sounds.begin(), sounds.end(), [](auto& a, auto& b) { return a.second < b.second; }));
    }
    const auto& ninja = heard["Ninja heard"];
    ASSERT_EQ(ninja.size(), 6u);
    EXPECT_EQ(side["Ninja heard"], -3.0);
    EXPECT_EQ(ninja[0].first, "StarWarning");
    EXPECT_EQ(ninja[1].first, "StarFlying");
    EXPECT_EQ(ninja[2].first, "NinjaFootstep");
    EXPECT_EQ(ninja.back().first, "NinjaSwing");
    EXPECT_TRUE(std::is_sorted(ninja.begin(), ninja.end(), [](auto& a, auto& b) { return a.second < b.second; }));
}

// No key on a screen is met with silence: one nothing takes says which keys work, and Enter with
// nothing to press says again what the screen asks for.
TEST(ScreenSpeech, AKeyNothingTakesSaysWhichKeysWork) {
    for (const char* file : {"tests/scripts/other_keys.vks", "tests/scripts/nothing_to_press.vks"}) {
        Script script = Script::Load(file);
        int status = -1;
        std::string trace = RunGame({}, &script, status);
        EXPECT_EQ(status, 0) << file << "\n" << trace;
    }
}

// The multipoint warning over a round is said, takes the focus from it, and is answered by keys.
TEST(SpokenMoments, TheMultipointWarningIsSaidAndWorkedWithTheKeys) {
    Script script = Script::Load("tests/scripts/multipoint_keys.vks");
    int status = -1;
    std::string trace = RunGame({}, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::vector<std::string> spoken = Spoken(trace);
    auto warning = std::find_if(spoken.begin(), spoken.end(), [](auto& t) { return t.starts_with("Motion sensing paused."); });
    ASSERT_NE(warning, spoken.end());
    // Guards the next line, where warning[1] is the text said right after the warning. That text
    // must be the warning's own first button, which shows that the focus left the round.
    ASSERT_NE(warning + 1, spoken.end());
    EXPECT_EQ(warning[1], "Main Menu, button, 1 of 2");
}

// Back after the idle timeout, the player hears why the round is gone before the menu's words.
TEST(SpokenMoments, TheReturnAfterTheIdleTimeoutIsSaid) {
    Script script = Script::Load("tests/scripts/idle_5_0.vks");
    int status = -1;
    std::string trace = RunGame({}, &script, status);
    ASSERT_EQ(status, 0) << trace;
    std::vector<std::string> spoken = Spoken(trace);
    auto back = std::find_if(spoken.begin(), spoken.end(), [](auto& t) { return t.starts_with("Welcome back"); });
    EXPECT_NE(back, spoken.end());
    // Both searches take the first match, so the order holds only if the menu's words were not
    // said anywhere before the welcome.
    auto menu = std::find_if(spoken.begin(), spoken.end(), [](auto& t) { return t.starts_with("Choose a mode"); });
    EXPECT_LT(back, menu);
}

// Each lesson and level is said as it begins, with the player's hearts and the round's time, as
// the first is when the play screen opens (and again when the lesson's first line cut it off).
TEST(SpokenMoments, EachLevelIsSaidAsItBegins) {
    HeadlessOptions options;
    options.autoplay = true;
    options.blind = true;
    int status = -1;
    std::vector<std::string> spoken = Spoken(RunGame(options, nullptr, status));
    ASSERT_EQ(status, 0);
    std::vector<std::string> begun;
    for (const std::string& text : spoken)
        if (text.starts_with("Adventure. ") && text.find(". four hearts") != std::string::npos)
            if (std::string level = text.substr(11, text.find(". four hearts") - 11); begun.empty() || begun.back() != level)
                begun.push_back(level);
    EXPECT_EQ(begun, (std::vector<std::string>{"Lesson 1", "LEVEL 1", "Lesson 2", "LEVEL 2", "Lesson 3", "LEVEL 3",
                                               "Lesson 4", "LEVEL 4"}));
}

// A probe that counts every look at the screens and every press by handler.
class CountingProbe : public VelkaroProbe {
public:
    // The overrides count the call and then hand it to the base class, so the game runs as it
    // would with a plain probe and the count alone tells whether the player looked.
    engine::Button* FindButton(std::string_view screen, std::string_view handler) override {
        ++looks;
        return VelkaroProbe::FindButton(screen, handler);
    }
    void OpenScreens(std::vector<ScreenView>& views, std::span<const std::string_view> read) override {
        ++looks;
        VelkaroProbe::OpenScreens(views, read);
    }
    std::int32_t LevelScore() override {
        ++looks;
        return VelkaroProbe::LevelScore();
    }
    int looks = 0;
};

// Blind, the built-in player wins from launch on what it hears alone, and its tally (from the
// outcome screens' words) agrees with the levels the game reports.
TEST(BlindAutoplay, WinsFromLaunchWithoutLookingAtAScreen) {
    for (std::uint64_t seed : {1, 2}) {
        HeadlessOptions options;
        options.autoplay = true;
        options.blind = true;
        options.seed = seed;
        CountingProbe probe;
        std::ostringstream trace, errors, output;
        EXPECT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                      nullptr, &trace, errors, &output), 0) << output.str();
        EXPECT_EQ(probe.looks, 0) << "seed " << seed;
        EXPECT_TRUE(output.str().starts_with("autoplay: won, levels 4, ")) << output.str();
        EXPECT_EQ(output.str().find("score 0,"), std::string::npos) << "the score is heard: " << output.str();
        int presses = 0;
        for (const Record& r : Records(trace.str())) presses += r.ev == "speech" && r.text.starts_with("Pressed ");
        EXPECT_GE(presses, 8) << "every step was pressed through the focus keys";
    }
}

// A small screen: a title, a hidden lock, a list of three rows of which two are shown.
class FillTest : public ::testing::Test {
protected:
    // The order of creation matters: the last test reaches the list as child 3 of the screen,
    // after Title, HighScore and Lock. The title holds a line break and the high score is empty on
    // purpose, because both need care when read aloud.
    FillTest() {
        world.Step(0.1);
        screen = world.CreateObject("ModeSelectUI");
        Label("Title", screen, "Choose\na mode");
        Label("HighScore", screen, "");
        lock = world.CreateObject("Lock", screen);
        lock->SetActive(false);
        engine::GameObject* list = world.CreateObject("Hearts", screen);
        // Row 1 is the hidden one, so rows 0 and 2 are what a reader should find.
        for (int i = 0; i < 3; ++i) Label("Row" + std::to_string(i), list, "Row " + std::to_string(i))->SetActive(i != 1);
        Label("Level", screen, "LEVEL2, x3");
        other = world.CreateObject("BattleUI");
        Label("Score", other, "Score: 40");
    }
    engine::GameObject* Label(const std::string& name, engine::GameObject* parent, const std::string& text) {
        engine::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<engine::Text>()->text = text;
        return o;
    }
    // The callback answers for a screen named before a slash, as in {BattleUI/Score}. It knows one
    // other screen and gives null for the rest.
    std::string Fill(std::string_view text) {
        return ScreenTexts::Fill(text, *screen, [this](std::string_view name) -> const engine::GameObject* {
            return name == "BattleUI" ? other : nullptr;
        });
    }

    engine::World world;
    engine::GameObject* screen = nullptr;
    engine::GameObject* lock = nullptr;
    engine::GameObject* other = nullptr;
};

TEST_F(FillTest, PlaceholdersReadWhatTheScreenShows) {
    // What the pairs pin down: a line break is read as a space, hidden rows are skipped and the
    // shown ones joined with a stop, {#...} counts shown rows in words, and an unknown name reads
    // as nothing. "LEVEL2" gains a space before its digit while "x3" keeps its form. With the lock
    // hidden, {?Lock:...} yields nothing and {!Lock:...} yields its text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{Title}.", "Choose a mode."},
        {"{Hearts}", "Row 0. Row 2"},
        {"{#Hearts} shown", "two shown"},
        {"{#Hearts|heart|hearts} left", "two hearts left"},
        {"{BattleUI/Score}", "Score: 40"},
        {"{Level}", "LEVEL 2, x3"},
        {"{Missing}x", "x"},
        {"{?Lock:Locked.}{!Lock:Open.}", "Open."},
        // An empty value leaves no stray stop to be read.
        {"{Title}. {HighScore}. {?Lock:Locked}.", "Choose a mode."},
    };
    for (const auto& [text, said] : cases) EXPECT_EQ(Fill(text), said) << text;
    // The same text with the lock shown must give the other half.
    lock->SetActive(true);
    EXPECT_EQ(Fill("{?Lock:Locked.}{!Lock:Open.}"), "Locked.");
    // Child 3 is Hearts and its children are the rows. Showing row 1 and hiding row 2 leaves rows
    // 0 and 1, still two; hiding row 0 as well leaves one, which must pick the singular word.
    screen->Children()[3]->Children()[1]->SetActive(true);
    screen->Children()[3]->Children()[2]->SetActive(false);
    EXPECT_EQ(Fill("{#Hearts|heart|hearts}"), "two hearts");
    screen->Children()[3]->Children()[0]->SetActive(false);
    EXPECT_EQ(Fill("{#Hearts|heart|hearts}"), "one heart");
}

class TextsFile : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    TextsFile() : folder(std::filesystem::temp_directory_path() / ("velkaro-texts-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder / "speech");
    }
    // A derived fixture's destructor body and members go first, so the folder is still there while
    // they are taken down.
    ~TextsFile() override { std::filesystem::remove_all(folder); }
    // Replaces the speech file and returns what the check finds, with the screen StartUI and the
    // line ConnectionPanel required. The stream is a temporary, closed at the end of its
    // statement, so the whole text is on disk before Load reads it.
    std::vector<std::string> Problems(const std::string& json) {
        std::ofstream(folder / ScreenTexts::kFile) << json;
        return ScreenTexts::Load(folder).Check({"StartUI"}, {"ConnectionPanel"});
    }
    std::filesystem::path folder;
};

// A name mistyped in a text would leave the screen silent where it should read a label.
TEST_F(TextsFile, EveryObjectATextNamesIsInItsScreensTemplate) {
    std::filesystem::create_directories(folder / "resources" / "UI");
    std::filesystem::create_directories(folder / "resources" / "Modes");
    std::ofstream(folder / "resources" / "UI" / "StartUI.json")
        << R"({"name": "StartUI", "children": [{"name": "Title"}, {"name": "Buttons", "children": [{"name": "Play"}]}]})";
    std::ofstream(folder / "resources" / "UI" / "BattleUI.json") << R"({"name": "BattleUI", "children": [{"name": "Score"}]})";
    // Warning sits inside a template of another name: overlays are looked for among the objects of
    // the templates, not by a file of their own.
    std::ofstream(folder / "resources" / "Modes" / "Main.json")
        << R"({"name": "Main", "children": [{"name": "Warning", "children": [{"name": "Message"}]}]})";
    // The argument is spliced in after "screens":, so a case may close that object and go on with
    // another key. {}, "overlays": {"Notice": "x"} gives empty screens and one overlay beside
    // them. No screen or line is required here; the folder passed as third argument is what turns
    // on the comparison with the templates.
    auto problems = [&](const std::string& screens) {
        std::ofstream(folder / ScreenTexts::kFile) << R"({"lines": {}, "screens": )" + screens + "}";
        return ScreenTexts::Load(folder).Check({}, {}, folder);
    };
    // One valid name in each place a text may hold one: the opening words, the start button, a
    // watch, a key and an overlay. Play is nested under Buttons, so the search has to go below the
    // first level, and BattleUI/Score has to be found in the other screen's template.
    EXPECT_TRUE(problems(R"({"StartUI": {"say": "{Title} {?Play:x} {#Buttons|a|b} {BattleUI/Score}", "start": "Play",
                             "watch": [{"of": "{Title}", "say": "{Play}"}], "keys": {"s": "{BattleUI/Score}"}}},
                         "overlays": {"Warning": "{Message}"})")
                    .empty());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"StartUI": "{Titel}"})", R"(screen StartUI names "Titel", which its template does not hold)"},
        {R"({"StartUI": "{!Lock:x}"})", R"(screen StartUI names "Lock")"},
        {R"({"StartUI": "{#Rows|a|b}"})", R"(screen StartUI names "Rows")"},
        {R"({"StartUI": "{BattleUI/Time}"})", R"(screen StartUI names "BattleUI/Time")"},
        {R"({"StartUI": {"say": "x", "start": "Go"}})", R"(screen StartUI names "Go")"},
        {R"({"StartUI": {"say": "x", "keys": {"t": "{Time}"}}})", R"(screen StartUI names "Time")"},
        {R"({"MenuUI": "x"})", "screen MenuUI has no template at resources/UI/MenuUI.json"},
        {R"({}, "overlays": {"Notice": "x"})", "overlay Notice is in no template"},
        // An overlay's names are looked for in every template, its own among them.
        {R"({}, "overlays": {"Warning": "{Message} {Title} {?Play:x} {Gone}"})", R"(overlay Warning names "Gone")"},
    };
    for (const auto& [screens, problem] : cases) {
        auto found = problems(screens);
        // Exactly one problem, so a valid name in the same case must not be reported too: in the
        // last case Message, Title and Play pass and Gone alone is named.
        ASSERT_EQ(found.size(), 1u) << screens;
        // rfind with position 0 can match only at the very start, so this compares the beginning
        // and leaves the rest of the message free.
        EXPECT_EQ(found[0].rfind("speech/Screens.json: " + problem, 0), 0u) << screens << "\n gave: " << found[0];
    }
}

// A template's names are its objects' own, as the loader reads them: not a "name" under another
// key, and where a key is given twice, the last; one that does not parse holds none.
TEST_F(TextsFile, OnlyTheTemplatesObjectsNamesCount) {
    std::filesystem::create_directories(folder / "resources" / "UI");
    // A template, a text for StartUI, and the start of the problem expected, empty where there
    // should be none. With "children" given twice the second list replaces the first, so Title is
    // found and Old is not. In the case with "name": 7 the number replaces the word, and a bare
    // string or an array among the children is not an object, so Title is not found.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {R"({"name": "StartUI", "children": [{"name": "Box", "children": [{"name": "Title"}]}]})", "{Title}", ""},
        {R"({"name": "StartUI", "fields": {"name": "Title"}, "children": [{"x": {"children": [{"name": "Title"}]}}]})",
         "{Title}", R"(screen StartUI names "Title")"},
        {R"({"name": "StartUI", "children": [{"name": "Old"}], "children": [{"name": "Title"}]})", "{Title}", ""},
        {R"({"name": "StartUI", "children": [{"name": "Old"}], "children": [{"name": "Title"}]})", "{Old}",
         R"(screen StartUI names "Old")"},
        {R"({"name": "StartUI", "children": [{"name": "Title", "name": 7}, "Title", ["Title"]]})", "{Title}",
         R"(screen StartUI names "Title")"},
        {R"({"name": "StartUI", "children": [{"name": "Title"}])", "{Title}",
         "screen StartUI has no template at resources/UI/StartUI.json"},
    };
    for (const auto& [json, text, problem] : cases) {
        std::ofstream(folder / "resources" / "UI" / "StartUI.json", std::ios::trunc) << json;
        std::ofstream(folder / ScreenTexts::kFile, std::ios::trunc) << R"({"lines": {}, "screens": {"StartUI": ")" + text + R"("}})";
        auto found = ScreenTexts::Load(folder).Check({}, {}, folder);
        // The cases without a fault end here, since found[0] below needs an entry.
        if (problem.empty()) {
            EXPECT_TRUE(found.empty()) << json << "\n gave: " << (found.empty() ? "" : found[0]);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << json;
        EXPECT_EQ(found[0].rfind("speech/Screens.json: " + problem, 0), 0u) << json << "\n gave: " << found[0];
    }
}

// A FIFO would hold the start before its first frame, saying nothing; a folder gave the library's
// own words without the file's name.
TEST_F(TextsFile, TheTextsAndTheTemplatesTheyNameAreReadOnlyWhenTheyAreFiles) {
    std::filesystem::create_directories(folder / "resources" / "UI");
    ASSERT_EQ(::mkfifo((folder / "resources" / "UI" / "StartUI.json").c_str(), 0644), 0);
    std::ofstream(folder / ScreenTexts::kFile) << R"({"lines": {}, "screens": {"StartUI": "Hi {Title}"}})";
    auto found = ScreenTexts::Load(folder).Check({}, {}, folder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "speech/Screens.json: screen StartUI has no template at resources/UI/StartUI.json");

    std::filesystem::remove(folder / ScreenTexts::kFile);
    ASSERT_EQ(::mkfifo((folder / ScreenTexts::kFile).c_str(), 0644), 0);
    EXPECT_EQ(ScreenTexts::Load(folder).Check({}, {}), std::vector<std::string>{"speech/Screens.json: it is a FIFO, not a file"});
    std::filesystem::remove(folder / ScreenTexts::kFile);
    std::filesystem::create_directories(folder / ScreenTexts::kFile);
    EXPECT_EQ(ScreenTexts::Load(folder).Check({}, {}), std::vector<std::string>{"speech/Screens.json: it is a folder, not a file"});
}

TEST_F(TextsFile, FaultsAreNamedAndEveryScreenMustSpeak) {
    const std::string ok = R"("lines": {"ConnectionPanel": "Choose."})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "speech/Screens.json: not JSON"},
        {std::string(1000, '[') + std::string(1000, ']'),
         "speech/Screens.json: not JSON: its objects and lists nest deeper than 64 levels"},
        {R"({"screens": {}, )" + ok + "}", "speech/Screens.json: the screen StartUI says nothing as it opens"},
        {R"({"screens": {"StartUI": "Hi"}, "lines": {}})", "speech/Screens.json: the line ConnectionPanel is missing"},
        {R"({"screens": {"StartUI": {"say": "Hi", "keys": {"tab": "x"}}}, )" + ok + "}",
         "speech/Screens.json: screen StartUI: key 'tab' is taken"},
        {R"({"screens": {"StartUI": {"say": "Hi", "keys": {"home": "x"}}}, )" + ok + "}",
         "speech/Screens.json: screen StartUI: key 'home' must be a key's name with a text"},
        {R"({"screens": {"StartUI": {"say": "Hi", "watch": [3]}}, )" + ok + "}",
         "speech/Screens.json: screen StartUI: a watch is an object's name"},
        {R"({"screens": {"StartUI": "Hi {Title"}, )" + ok + "}", "speech/Screens.json: screen StartUI: unbalanced braces"},
        {R"({"screens": {"StartUI": {"say": "Hi", "focus": 1}}, )" + ok + "}",
         "speech/Screens.json: screen StartUI: \"focus\" must be true or false"},
        {R"({"screens": {"StartUI": {"say": "Hi", "hold": "yes"}}, )" + ok + "}",
         "speech/Screens.json: screen StartUI: \"hold\" must be true or false"},
        {R"({"afterLine": 9, "screens": {"StartUI": "Hi"}, )" + ok + "}",
         "speech/Screens.json: \"afterLine\" must be a number of seconds, 0 to 5"},
        {R"({"lineUnderAnswers": 1.5, "screens": {"StartUI": "Hi"}, )" + ok + "}",
         "speech/Screens.json: \"lineUnderAnswers\" must be a share of the line's volume, 0 to 1"},
    };
    for (const auto& [json, problem] : cases) {
        auto problems = Problems(json);
        ASSERT_FALSE(problems.empty()) << json;
        EXPECT_EQ(problems[0].rfind(problem, 0), 0u) << json << "\n gave: " << problems[0];
    }
    EXPECT_TRUE(Problems(R"({"screens": {"StartUI": {"say": "Hi", "keys": {"t": "{Time}"}}}, )" + ok + "}").empty());
    std::filesystem::remove(folder / ScreenTexts::kFile);
    auto missing = ScreenTexts::Load(folder).Check({"StartUI"}, {});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "speech/Screens.json: missing; it holds what the screens say aloud");
}

// A reader over one hand-made screen with three buttons, the middle one not usable, and a HUD key;
// the texts come from a folder of the test's own.
class TestScreen : public MenuBase {
public:
    void OnBackPressed() override {}
    // The name has to equal the key under "screens" in the fixture's texts, or the reader would
    // find no words for this screen. It is static because a reference to it is returned.
    const std::string& ClassName() const override {
        static const std::string name = "TestUI";
        return name;
    }
};

class ReaderTest : public TextsFile {
protected:
    ReaderTest() {
        std::ofstream(folder / ScreenTexts::kFile) << R"({"quietFor": ["Lesson"], "afterLine": 0.2, "lineUnderAnswers": 0.25, "lines": {},
            "screens": {"TestUI": {"say": "Test. {Title}", "keys": {"t": "{Title} asked"}, "start": "Second",
                                   "watch": [{"of": "{Count}", "say": "{Count}", "below": 10, "hold": true},
                                             {"of": "{Hearts}", "say": "{Hearts} left", "falls": true}]}}})";
        ScreenTexts::Reload(folder);
        world.GetServices().resources = std::make_shared<engine::ResourceLibrary>(folder);
        world.Step(kDt);
        world.CreateObject("Reader")->AddComponent<ScreenReader>();
        screenObject = world.CreateObject("TestUI");
        engine::GameObject* title = world.CreateObject("Title", screenObject);
        title->AddComponent<engine::Text>()->text = "Hello";
        count = world.CreateObject("Count", screenObject)->AddComponent<engine::Text>();
        count->text = "12";
        hearts = world.CreateObject("Hearts", screenObject)->AddComponent<engine::Text>();
        hearts->text = "4";
        for (const char* name : {"First", "Second", "Third"}) {
            engine::GameObject* o = world.CreateObject(name, screenObject);
            o->AddComponent<engine::Text>()->text = name;
            buttons.push_back(o->AddComponent<engine::Button>());
            buttons.back()->OnClick().Add([this, name] { clicked.push_back(name); });
        }
        buttons[1]->interactable = false;
        screen = screenObject->AddComponent<TestScreen>();
        world.Step(kDt);
        screen->ReportOpened();
        world.Step(kDt);  // its first frame: it speaks on the next, once what it shows is filled in
    }
    ~ReaderTest() override { screen->ReportClosed(); }
    engine::HeadlessSpeech& Speech() { return static_cast<engine::HeadlessSpeech&>(*world.GetServices().speech); }
    std::vector<std::string> StepWith(std::optional<engine::KeyCode> key) {
        std::vector<std::string> said;
        auto token = Speech().Spoken.Add([&said](std::string_view t) { said.emplace_back(t); });
        if (key) engine::HeadlessPlatform::Current()->PressKey(*key);
        world.Step(kDt);
        Speech().Spoken.Remove(token);
        return said;
    }
    static constexpr double kDt = 1.0 / 60;

    engine::World world;
    engine::GameObject* screenObject = nullptr;
    TestScreen* screen = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<std::string> clicked;
    engine::Text* count = nullptr;
    engine::Text* hearts = nullptr;
};

TEST_F(ReaderTest, FocusMovesThroughTheButtonsInOrderAndEnterPressesTheFocusedOne) {
    using engine::KeyCode;
    // The named start is not usable: the first usable one takes the focus.
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"Test. Hello", "First, button, 1 of 3"}));
    EXPECT_TRUE(buttons[0]->focused);
    // An unusable button is visited and counted, but Return on it only says so. The click list
    // checked further down holds Third alone, which shows that its handler did not run.
    EXPECT_EQ(StepWith(KeyCode::Tab), (std::vector<std::string>{"Second, button, unavailable, 2 of 3"}));
    EXPECT_EQ(StepWith(KeyCode::Return), (std::vector<std::string>{"Second is unavailable"}));
    EXPECT_EQ(StepWith(KeyCode::Down), (std::vector<std::string>{"Third, button, 3 of 3"}));
    // Down and Right both go forward as Tab does, and both directions wrap at the ends.
    EXPECT_EQ(StepWith(KeyCode::Right), (std::vector<std::string>{"First, button, 1 of 3"})) << "round to the first";
    EXPECT_EQ(StepWith(KeyCode::BackTab), (std::vector<std::string>{"Third, button, 3 of 3"})) << "and back";
    EXPECT_FALSE(buttons[0]->focused);
    EXPECT_EQ(StepWith(KeyCode::Space), (std::vector<std::string>{"Pressed Third"}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Third"}));
    // A touch or the mouse, past the focus, is said as well...
    buttons[0]->Click();
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"Pressed First"}));
    // ...unless the press says something itself.
    buttons[2]->OnClick().Add([this] { Speech().Speak("Third is now on", true); });
    // Clicking First did not move the focus, so Return still presses Third. The handler's own
    // words take the place of "Pressed Third".
    EXPECT_EQ(StepWith(KeyCode::Return), (std::vector<std::string>{"Third is now on"}));
    // The focused button hidden: the focus goes to the first usable one left, and says it...
    StepWith({});
    // Frames without a press, so that the hiding below stands apart from the last one. A button
    // hidden in the same frame as a press is the other case, tested after it.
    StepWith({});
    buttons[2]->Object().SetActive(false);
    // The hidden button leaves the count and the unavailable one stays in it, hence 1 of 2.
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"First, button, 1 of 2"}));
    // ...but not when a press hid it: what the press brings is what the player waits to hear.
    buttons[0]->Click();
    buttons[0]->Object().SetActive(false);
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"Pressed First"}));
    // Second is the one button still shown. It takes the focus although it is unusable, and
    // silently, because a press hid the one before.
    EXPECT_TRUE(buttons[1]->focused);
}

// With every button hidden the screen keeps the focus with nothing on it; one shown takes it.
TEST_F(ReaderTest, AButtonShownOnAScreenWithNoneTakesTheFocus) {
    StepWith({});
    for (engine::Button* b : buttons) b->Object().SetActive(false);
    EXPECT_TRUE(StepWith({}).empty());
    EXPECT_TRUE(StepWith({}).empty());
    buttons[2]->Object().SetActive(true);
    // With a single button the position is left out.
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"Third, button"}));
    // Disabling the component takes the button out of the list even though its object is shown,
    // unlike interactable = false, which keeps it there as unavailable. First is then the one left
    // to take the focus.
    buttons[2]->SetEnabled(false);
    buttons[0]->Object().SetActive(true);
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"First, button"}));
}

// A watched value changes with whatever it is read from, not only with its texts' words.
TEST_F(ReaderTest, AWatchedValueIsReadAgainWhenWhatShowsItChanges) {
    // A second text beneath Count. Once Count's own text is off, {Count} reads from here, which
    // lets the steps change the value without touching a word.
    engine::GameObject* low = world.CreateObject("Low", &count->Object());
    auto* lowText = low->AddComponent<engine::Text>();
    lowText->text = "9";
    low->SetActive(false);
    StepWith({});
    engine::Text* eight = nullptr;
    // What should be heard, and the change that causes it. The steps build on each other: the
    // value goes empty and comes back, so 9 is news again. low and lowText must not be used once
    // low is destroyed, and eight is null until the step that creates it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"", [&] { count->SetEnabled(false); }},
        {"9", [&] { low->SetActive(true); }},
        {"", [&] { lowText->SetEnabled(false); }},
        {"9", [&] { lowText->SetEnabled(true); }},
        {"", [&] { count->Object().SetName("Counter"); }},
        {"9", [&] { count->Object().SetName("Count"); }},
        {"", [&] { low->SetParent(screenObject); }},
        {"9", [&] { low->SetParent(&count->Object()); }},
        {"", [&] { world.Destroy(low); }},
        {"8", [&] { (eight = world.CreateObject("Eight", &count->Object())->AddComponent<engine::Text>())->text = "8"; }},
        {"7", [&] { eight->text = "7"; }},
    };
    for (const auto& [said, change] : steps) {
        change();
        std::vector<std::string> heard = StepWith({});
        // An empty expectation means that nothing is said at all, so it becomes an empty list and
        // not a list holding an empty string.
        EXPECT_EQ(heard, *said ? std::vector<std::string>{said} : std::vector<std::string>{}) << "to " << said;
    }
}

TEST_F(ReaderTest, AKeyAskedForDuringALessonLineIsAnsweredAtOnceOverTheLineTurnedDown) {
    StepWith({});
    engine::AudioClip line{"Lesson1Line0", 2.0f, {}, {}};
    auto* source = world.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    source->SetClip(&line);
    source->SetVolume(0.8f);
    source->Play();
    StepWith({});
    EXPECT_EQ(StepWith(engine::KeyCode::T), (std::vector<std::string>{"Hello asked"}));
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f * 0.25f) << "the texts' lineUnderAnswers";
    int frames = 0;
    while (Speech().IsSpeaking() && frames < 120) EXPECT_TRUE(StepWith({}).empty()), ++frames;
    StepWith({});
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f) << "back up once the answer has been said";
    // Said over a line already playing, the answer is not asked again after it.
    while (source->IsPlaying() && frames < 240) EXPECT_TRUE(StepWith({}).empty()), ++frames;
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(StepWith({}).empty());
}

TEST_F(ReaderTest, AnAnswerALessonLineBeginsOverIsCutOffAndSaidAgainAfterTheLine) {
    StepWith({});
    EXPECT_EQ(StepWith(engine::KeyCode::T), (std::vector<std::string>{"Hello asked"}));
    // The answer has to be still sounding when the line begins, or there would be nothing to cut
    // off.
    EXPECT_TRUE(Speech().IsSpeaking());
    engine::AudioClip line{"Lesson1Line2", 0.3f, {}, {}};
    auto* source = world.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    source->SetClip(&line);
    source->Play();
    EXPECT_TRUE(StepWith({}).empty());
    EXPECT_FALSE(Speech().IsSpeaking()) << "cut off as the line began";
    std::vector<std::string> said;
    int frames = 0;
    while (said.empty() && frames < 60) said = StepWith({}), ++frames;
    EXPECT_EQ(said, (std::vector<std::string>{"Hello asked"}));
    // 0.3 + 0.2 is 0.5 s, or 30 frames, counted after the step in which the line began; 28 to 32
    // pass.
    EXPECT_NEAR(frames * kDt, 0.3 + 0.2, 2.5 * kDt);
    // Once it has been said in full, a line that begins cuts nothing.
    for (int i = 0; i < 60; ++i) StepWith({});
    // The second of stepping before this lets the repeated answer finish. The second after it
    // outlasts the 0.3 s line and the 0.2 s pause, so an answer wrongly kept for repeating would
    // be heard.
    source->Play();
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(StepWith({}).empty());
}

// What the line cut off comes back first, before what was held in the frame the line began; and
// what an interrupting announcement replaced is gone: a line beginning later brings it back never.
TEST_F(ReaderTest, ACutOffAnswerIsSaidFirstAfterTheLineAndOneReplacedIsForgotten) {
    auto afterLine = [this](engine::AudioSource& voice, const std::function<void()>& asLineBegins) {
        voice.Play();
        asLineBegins();
        std::vector<std::string> said;
        for (int i = 0; i < 60; ++i)
            for (const auto& t : StepWith({})) said.push_back(t);
        return said;
    };
    StepWith({});
    engine::AudioClip line{"Lesson1Line2", 0.3f, {}, {}};
    auto* voice = world.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    voice->SetClip(&line);
    StepWith({});
    EXPECT_EQ(StepWith(engine::KeyCode::T), (std::vector<std::string>{"Hello asked"}));
    EXPECT_EQ(afterLine(*voice, [this] { count->text = "9"; }), (std::vector<std::string>{"Hello asked", "9"}));

    for (int i = 0; i < 60; ++i) StepWith({});
    EXPECT_EQ(StepWith(engine::KeyCode::T), (std::vector<std::string>{"Hello asked"}));
    EXPECT_EQ(StepWith(engine::KeyCode::Tab), (std::vector<std::string>{"Second, button, unavailable, 2 of 3"}));
    EXPECT_EQ(afterLine(*voice, [] {}), std::vector<std::string>{});
}

TEST_F(ReaderTest, AValueThatFallsIsSaidAndOneThatRisesIsNot) {
    StepWith({});
    // Hearts starts at 4. The comparison is with the last value shown, so after the silent rise
    // from 3 to 4 the drop to 2 is said, once, though it skips 3. Zero is said here, unlike in the
    // countdown.
    const std::vector<std::pair<const char*, std::vector<std::string>>> steps = {
        {"3", {"3 left"}}, {"3", {}}, {"4", {}}, {"2", {"2 left"}}, {"0", {"0 left"}}};
    for (const auto& [value, said] : steps) {
        hearts->text = value;
        EXPECT_EQ(StepWith({}), said) << "to " << value;
    }
}

TEST_F(ReaderTest, ACountdownSpeaksBelowItsMarkAndThroughALessonLineOnlyItsLatest) {
    StepWith({});
    count->text = "11";
    EXPECT_TRUE(StepWith({}).empty()) << "above the mark";
    count->text = "10";
    // The mark itself counts: with "below" set to 10, 11 is silent and 10 is said.
    EXPECT_EQ(StepWith({}), (std::vector<std::string>{"10"}));
    engine::AudioClip line{"Lesson2Line1", 0.2f, {}, {}};
    auto* source = world.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    source->SetClip(&line);
    source->Play();
    std::vector<std::string> said;
    // Three values in three frames, about 0.05 s, all within the 0.2 s line.
    for (const char* n : {"9", "8", "7"}) {
        count->text = n;
        for (const auto& t : StepWith({})) said.push_back(t);
    }
    // 30 frames are 0.5 s, longer than the line and its pause together at 0.4 s, so a held value
    // has time to come out. 9 and 8 were replaced while they waited, and only 7 is left.
    for (int i = 0; i < 30; ++i)
        for (const auto& t : StepWith({})) said.push_back(t);
    EXPECT_EQ(said, (std::vector<std::string>{"7"}));
    count->text = "0";
    EXPECT_TRUE(StepWith({}).empty()) << "the round is over at 0";
}

}  // namespace
}  // namespace velkaro
