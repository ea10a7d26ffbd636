/*
 * Plays the game headless from script files and checks what it did. RunScript loads a script, runs
 * it through HeadlessRunner with a fresh probe, and hands back the exit status, the trace and the
 * error text. The trace holds one JSON object a line, which Course cuts down to short words and
 * Timed pairs with game times. The tests then ask for a whole course exactly, for milestones in
 * order with some lines forbidden, for two equal traces, or for timer lengths that agree. Script
 * paths are relative, so the tests must be started from the folder that holds `tests` and
 * `scripts`.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/HeadlessBinding.h"
#include "app/GameBoot.h"

#include "runner/HeadlessRunner.h"
#include "app/VelkaroProbe.h"
#include "combat/EnemySpawner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using velkaro::HeadlessOptions;
using velkaro::HeadlessBinding;
using velkaro::HeadlessRunner;
using velkaro::Script;

namespace {

// The game with no enemy kept in play at random: a round is won by standing it out. The content
// itself must keep one in play, so the spawner is changed once its scene is built.
class QuietProbe : public velkaro::VelkaroProbe {
public:
    void Boot(engine::World& world, const HeadlessOptions& options) override {
        // The callback runs on each scene load that follows, so a spawner built anew by a later
        // load is set to zero as well.
        velkaro::VelkaroProbe::Boot(world, options);
        world.Scenes().Loaded().Add([](engine::Scene, engine::LoadSceneMode) {
            // Instance can be null, as in a scene without a spawner; such a load is passed over.
            if (velkaro::EnemySpawner* spawner = velkaro::EnemySpawner::Instance.Get()) spawner->maxNumOfMonsters = 0;
        });
    }
};

// The initial -1 matches none of the statuses the tests expect (0, 1 and 2), so a result that was
// never filled in cannot pass for a finished run.
struct RunResult {
    int status = -1;
    std::string trace;
    std::string errors;
};

// Options are taken by value, so a caller can use and change the same object over several runs.
// The script is loaded afresh and the probe built anew each time, so neither carries anything over
// from one run to the next.
RunResult RunScript(const std::string& file, HeadlessOptions options = {}, bool quietField = false) {
    RunResult r;
    Script script = Script::Load(file);
    velkaro::VelkaroProbe plain;
    QuietProbe quiet;
    std::ostringstream trace, errors;
    // Both operands are lvalues and QuietProbe derives from VelkaroProbe, so the conditional gives
    // a reference to the base. Nothing is copied or sliced, and QuietProbe's Boot is still the one
    // called.
    r.status = HeadlessRunner::Run(options, quietField ? quiet : plain, HeadlessBinding::Devices,
                                   &script, &trace, errors);
    r.trace = trace.str();
    r.errors = errors.str();
    return r;
}

// The lines that show the game's course, each as "ev word word": menus, modes, scenes loaded,
// panel operations, URLs, stored values, quitting and log messages. Audio and timings are left
// out, so that the checks hold while clips and fades are tuned.
std::vector<std::string> Course(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // A line that is not JSON throws here, and an event without a key read below throws in
        // at(). Either fails the test rather than quietly shortening the course.
        auto j = nlohmann::ordered_json::parse(line);
        std::string ev = j.at("ev");
        // A scene event with an op other than "loaded" matches no later branch and is dropped. The
        // stored value is written with dump(), so the number 1 gives "prefs RoninUnlocked 1",
        // while a string would keep its quotes.
        if (ev == "menu") out.push_back("menu " + j.at("op").get<std::string>() + " " + j.at("menu").get<std::string>());
        else if (ev == "mode") out.push_back("mode " + j.at("mode").get<std::string>());
        else if (ev == "scene" && j.at("op") == "loaded") out.push_back("scene " + j.at("scene").get<std::string>());
        else if (ev == "panel") out.push_back("panel " + j.at("op").get<std::string>());
        else if (ev == "url") out.push_back("url " + j.at("url").get<std::string>());
        else if (ev == "prefs") out.push_back("prefs " + j.at("key").get<std::string>() + " " + j.at("value").dump());
        else if (ev == "quit") out.push_back("quit");
        else if (ev == "log") out.push_back("log " + j.at("msg").get<std::string>());
    }
    return out;
}

using Lines = std::vector<std::string>;

// The seven lines up to the start screen, from which the other full courses are built. A change
// here moves all of them, and also the place where the unlock_keys case inserts its line, since
// that is taken from size().
const Lines kLaunch = {"log InitGame",           "scene Splash",         "log OnApplicationPause fired",
                       "mode Splash",            "menu open SplashUI",   "menu open StartUI",
                       "menu close SplashUI"};

// Launch, play, and a connection panel that succeeds at its first showing.
Lines ToModeSelect(std::initializer_list<std::string> panel = {"panel success"}) {
    Lines l = kLaunch;
    for (const char* s : {"scene ModeSelect", "menu close StartUI", "mode ModeSelect",
                          "log ModeSelectMode: Initialize() was called.", "log Loading mode", "panel show",
                          "menu open BlankLoadingUI"})
        l.push_back(s);
    // The panel's outcome goes between the opening and closing of BlankLoadingUI, after the first
    // "panel show" above. With {"panel cancelled", "panel show", "panel success"} the course reads
    // show, open, cancelled, show, success, close.
    l.insert(l.end(), panel);
    l.push_back("menu close BlankLoadingUI");
    l.push_back("menu open ModeSelectUI");
    return l;
}

// The list is a copy, so a shared constant such as kLaunch can be passed and stays as it was.
Lines Then(Lines l, std::initializer_list<std::string> more) {
    l.insert(l.end(), more);
    return l;
}

// The course is compared whole, so a line too many fails just as a missing one does.
struct ScriptCase {
    const char* script;
    Lines course;
};

const std::vector<ScriptCase>& Cases() {
    // Built at the first call and shared by the tests that loop over it. The idle_5_0 case spells
    // out its lines instead of calling ToModeSelect, because there StartUI closes before the scene
    // loads, no "Loading mode" is logged, and the run ends with BlankLoadingUI still open.
    static const std::vector<ScriptCase> cases = {
        {"tests/scripts/launch.vks", kLaunch},
        {"tests/scripts/connect.vks", ToModeSelect({"panel cancelled", "panel show", "panel success"})},
        // The run ends with the game's quit; the press five seconds on never comes.
        {"tests/scripts/back_quits_start.vks", Then(kLaunch, {"quit"})},
        // Straight back to the start screen, with no scene load between.
        {"tests/scripts/back_mode_select.vks", Then(ToModeSelect(), {"menu close ModeSelectUI", "menu open StartUI"})},
        {"tests/scripts/idle_4_9.vks", Then(kLaunch, {"log OnApplicationPause fired"})},
        {"tests/scripts/idle_5_0.vks",
         Then(kLaunch, {"log OnApplicationPause fired", "menu close StartUI", "scene ModeSelect", "mode ModeSelect",
                        "log ModeSelectMode: Initialize() was called.", "panel show", "menu open BlankLoadingUI"})},
        // One "InitGame" only: the reloaded scene's game manager removes itself.
        {"tests/scripts/reload_splash.vks",
         Then(ToModeSelect(), {"scene Splash", "menu close ModeSelectUI", "mode Splash", "menu open SplashUI",
                               "log Loading mode", "menu open StartUI", "menu close SplashUI"})},
        // The keys act on the start screen and, after the scene change, on the mode-select screen.
        {"tests/scripts/unlock_keys.vks",
         [] {
             Lines l = ToModeSelect();
             // Puts the first key press at index 7, after "menu close SplashUI" and before "scene
             // ModeSelect". Then can only add at the end, hence the lambda.
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(kLaunch.size()), "prefs RoninUnlocked 1");
             return Then(l, {"prefs RoninUnlocked 0", "menu open WinnerUI"});
         }()},
        {"scripts/demo.vks", ToModeSelect()},
    };
    return cases;
}

}  // namespace

TEST(ScriptRun, AssetsRunsTheContentOfAnotherFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's copy.
    fs::path copy = fs::temp_directory_path() / ("velkaro-script-run-assets-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id has to go first, as fs::copy without an
    // overwrite option fails on a file that is already there.
    fs::remove_all(copy);
    fs::copy(velkaro::GameBoot::DefaultAssetsFolder(), copy, fs::copy_options::recursive);
    HeadlessOptions o;
    o.assetsFolder = copy.string();
    auto r = RunScript("tests/scripts/launch.vks", o);
    EXPECT_EQ(r.status, 0) << r.errors;

    // An edit shows at once, without a rebuild.
    std::ofstream(copy / "resources" / "UI" / "StartUI.json") << R"({"components": [{"type": "NoSuchKind"}]})";
    // The temporary ofstream above closes at the end of its own statement, so the new text is on
    // disk before this run reads it.
    r = RunScript("tests/scripts/launch.vks", o);
    // Content that cannot be built ends with status 1, a bad command line with status 2, as the
    // last run of this test shows.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("resources/UI/StartUI.json: object \"StartUI\": component 0: unknown component kind"),
              std::string::npos)
        << r.errors;
    // Besides tidying up, this sets the stage for the next run, which needs a path that is no
    // longer a folder.
    fs::remove_all(copy);

    o.assetsFolder = copy.string();
    r = RunScript("tests/scripts/launch.vks", o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "--assets: '" + copy.string() + "' is not a folder\n");
}

// Content that gives a support address and a website: the settings screen's links open them, the
// mail with its subject and body escaped.
TEST(ScriptRun, TheLinksOpenTheAddressesTheContentGives) {
    namespace fs = std::filesystem;
    fs::path copy = fs::temp_directory_path() / ("velkaro-script-run-links-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(velkaro::GameBoot::DefaultAssetsFolder(), copy, fs::copy_options::recursive);
    {
        std::ifstream in(copy / "settings.json");
        nlohmann::json settings = nlohmann::json::parse(in);
        // The file has been parsed into memory by now, so opening it for writing below, which
        // empties it, loses nothing. The other settings are written back with the two changed
        // ones.
        settings["supportEmail"] = "help@game.test";
        settings["websiteBaseURL"] = "https://game.test";
        std::ofstream(copy / "settings.json") << settings.dump();
    }
    HeadlessOptions o;
    o.assetsFolder = copy.string();
    // In the mail's subject and body a space becomes %20, a newline %0a, a colon %3a and an
    // apostrophe %27, with hex digits in lower case. Asterisks, dots and hyphens stay, so "here:"
    // is expected as "here%3a".
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"tests/scripts/support_mail.vks",
         Then(ToModeSelect(),
              {"menu open SettingsUI",
               "url mailto:help@game.test?subject=Velkaro%20Support&body=Velkaro%20Support%0aPlease%20report"
               "%20your%20issue%20here%3a%0a*******%0aPlease%20don%27t%20remove%20anything%20below%20this%20line%20when"
               "%20emailing%20support.%20It%20has%20information%20to%20help%20us%20support%20you.%0a-----------------"
               "-------"})},
        {"tests/scripts/website.vks", Then(ToModeSelect(), {"menu open SettingsUI", "url https://game.test"})},
    };
    for (const auto& [script, course] : cases) {
        RunResult r = RunScript(script, o);
        // These are EXPECTs, so a failing script still lets the other one run and the copied
        // folder be removed.
        EXPECT_EQ(r.status, 0) << script << ": " << r.errors;
        EXPECT_EQ(Course(r.trace), course) << script;
    }
    fs::remove_all(copy);
}

TEST(ScriptRun, EachScriptTakesTheGameThroughItsCourse) {
    for (const auto& c : Cases()) {
        RunResult r = RunScript(c.script);
        EXPECT_EQ(r.status, 0) << c.script << ": " << r.errors;
        EXPECT_EQ(Course(r.trace), c.course) << c.script;
    }
}

TEST(ScriptRun, TheUnlockKeysActInTheGameplaySceneToo) {
    HeadlessOptions options;
    // Starting in the gameplay scene skips the menus that the unlock_keys case goes through.
    options.startScene = "MainScene";
    RunResult r = RunScript("tests/scripts/unlock_keys_play.vks", options);
    EXPECT_EQ(r.status, 0) << r.errors;
    Lines stored;
    for (auto& line : Course(r.trace))
        if (line.starts_with("prefs ")) stored.push_back(line);
    // Only the stored values are compared, but as a whole list: a third write, or the two in the
    // other order, would fail.
    EXPECT_EQ(stored, (Lines{"prefs RoninUnlocked 1", "prefs RoninUnlocked 0"}));
}

TEST(ScriptRun, TheSameScriptTwiceGivesTheSameTraceByteForByte) {
    for (const auto& c : Cases()) {
        RunResult first = RunScript(c.script);
        RunResult second = RunScript(c.script);
        // Two empty traces would be equal and prove nothing. The comparison below is of the raw
        // text, so times, frames and audio count too, not only what Course keeps.
        ASSERT_FALSE(first.trace.empty()) << c.script;
        EXPECT_EQ(first.trace, second.trace) << c.script;
    }
}

TEST(ScriptRun, EveryTraceLineBeginsWithTimeFrameAndEvent) {
    RunResult r = RunScript("tests/scripts/support_mail.vks");
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);) {
        // ordered_json keeps the keys as they were written. Plain json sorts them, which would put
        // "ev" before "frame" and "t" and make the order impossible to check.
        auto j = nlohmann::ordered_json::parse(line);
        auto it = j.begin();
        // Has to stop the test, because the iterator is moved on twice below and must not pass the
        // end.
        ASSERT_GE(j.size(), 3u) << line;
        EXPECT_EQ(it.key(), "t");
        EXPECT_TRUE(it->is_number());
        // The increment inside the expectation moves the iterator for good, so the next line looks
        // at the value of "frame".
        EXPECT_EQ((++it).key(), "frame");
        EXPECT_TRUE(it->is_number_integer());
        EXPECT_EQ((++it).key(), "ev");
    }
}

TEST(ScriptRun, TheScriptsTouchHeadAndSwingReachThePlayer) {
    HeadlessOptions options;
    options.startScene = "MainScene";
    RunResult r = RunScript("tests/scripts/combat_inputs.vks", options);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> sounds;
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        // The event kind is tested first, since at("object") throws on an event that has no such
        // key.
        if (j.at("ev") == "audio" && j.at("object") == "Player")
            sounds.push_back(j.at("op").get<std::string>() + " " + j.at("clip").get<std::string>());
    }
    // Guards the four indexes below. More sounds may follow; only the first four and their order
    // are fixed.
    ASSERT_GE(sounds.size(), 4u) << r.trace;
    EXPECT_EQ(sounds[0], "play BlockActivate");
    EXPECT_EQ(sounds[1], "play BlockDeactivate");
    EXPECT_EQ(sounds[2], "play Duck");
    // rfind from position 0 is a test for a prefix, so any clip whose name begins with PlayerSwing
    // will do.
    EXPECT_EQ(sounds[3].rfind("play PlayerSwing", 0), 0u) << sounds[3];
    EXPECT_NE(r.trace.find("Swipe event detected at time"), std::string::npos);
}

namespace {

// Phones that hold a thumb on the screen, let go, swing, then a head phone that looks down, one
// reading a poll; it hears what the game sends back.
class ReplayedPhones : public engine::PhoneLink {
public:
    Readings Poll() override {
        // Counted before use, so the first reading is poll 1. The numbers below set the order of
        // the sounds the test expects: touch at 10, release at 30, a swing at 50 that lasts one
        // poll, and the head at 70.
        ++polls;
        Readings r;
        r.swordConnected = true;
        // The head phone joins last because the test's script waits for its log line and quits
        // soon after; had it joined earlier, the run could end before the swing.
        r.headConnected = polls >= 70;
        if (polls == 10) r.touches = 1;
        if (polls == 30) r.touches = 0;
        if (polls == 50) r.acceleration = engine::Vector3{3, -1, 0};
        if (polls == 51) r.acceleration = engine::Vector3{0, -1, 0};
        if (polls == 70) r.head = engine::Vector3{0, 80, 0};
        return r;
    }
    engine::PhoneDrops Drops() const override { return {}; }
    void Vibrate() override {}
    void ShowState(const std::string& text) override { *state = text; }
    // The runner writes this to the error stream after "phone: ", which the test looks for.
    std::string Address() const override { return "https://127.0.0.1:1/?k=t"; }

    int polls = 0;
    // Belongs to the test, which must set it before the link is used, since ShowState writes
    // through it. The text can thus still be read after the runner has let go of the link.
    std::string* state = nullptr;
};

}  // namespace

TEST(ScriptRun, ThePhonesReadingsReachThePlayerThroughTheScriptsSeams) {
    HeadlessOptions options;
    options.startScene = "MainScene";
    options.phoneHost = "127.0.0.1";
    std::string state;
    // The return type is spelled out so that the pointer to ReplayedPhones converts to the base
    // type the runner's hook returns.
    HeadlessRunner::Phones phones = [&state](const HeadlessOptions&, std::string&) -> std::unique_ptr<engine::PhoneLink> {
        auto link = std::make_unique<ReplayedPhones>();
        link->state = &state;
        return link;
    };
    // The run lasts until the head's connection is logged, then 0.3 more, which leaves room for
    // the Duck that the same poll sets off.
    Script script = Script::Parse("wait log Phone: the head is connected within 3\n+0.3 quit\n", "phone.vks");
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors;
    ASSERT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                  &script, &trace, errors, nullptr, {}, phones), 0) << errors.str();
    EXPECT_NE(errors.str().find("phone: https://127.0.0.1:1/?k=t"), std::string::npos) << errors.str();
    std::vector<std::string> sounds;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j.at("ev") == "audio" && j.at("object") == "Player" && j.at("op") == "play")
            sounds.push_back(j.at("clip").get<std::string>());
    }
    // Here the count is exact: the touch, its release, the swing and the look down must give one
    // sound each, with no repeats while the thumb is held.
    ASSERT_EQ(sounds.size(), 4u) << trace.str();
    EXPECT_EQ(sounds[0], "BlockActivate");
    EXPECT_EQ(sounds[1], "BlockDeactivate");
    EXPECT_EQ(sounds[2].rfind("PlayerSwing", 0), 0u) << sounds[2];
    EXPECT_EQ(sounds[3], "Duck");
    EXPECT_NE(trace.str().find("Phone: the sword is connected"), std::string::npos);
    EXPECT_FALSE(state.empty()) << "the round's state goes back to the page";

    // Without a server in the build, --phone is a bad command line.
    std::ostringstream none;
    // The same options, with phoneHost still set, but no phone factory is passed. The trace
    // pointer may be null when no trace is wanted.
    EXPECT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, &script, nullptr, none), 2);
    EXPECT_NE(none.str().find("--phone: this build has no phone controller"), std::string::npos) << none.str();
}

namespace {

// Whether `milestones` appear in `course` in that order, others between them allowed.
bool InOrder(const Lines& course, const Lines& milestones, std::string& missing) {
    // The search only moves forward, and taking the earliest match for each milestone leaves the
    // most course for the rest, so no backtracking is needed. `missing` is written only on
    // failure.
    std::size_t at = 0;
    for (const auto& m : milestones) {
        while (at < course.size() && course[at] != m) ++at;
        if (at == course.size()) {
            missing = m;
            return false;
        }
        // Steps past the match, so a milestone listed twice needs two lines in the course. With
        // course {a, b, a}, milestones {a, a} match at 0 and 2, while {a, a, a} fails.
        ++at;
    }
    return true;
}

bool Has(const Lines& course, const std::string& line) {
    return std::find(course.begin(), course.end(), line) != course.end();
}

// The tables fill this by position, so a new field belongs at the end, and a play that sets
// quietField has to give the two fields before it as well.
struct Play {
    const char* script;
    Lines milestones;
    Lines never;  // lines the course must not hold
    std::string startScene = "Splash";
    bool roninUnlocked = false;
    bool quietField = false;
};

// Constants at namespace scope are set up from top to bottom, so this has to stay above the lists
// that copy it.
const Lines kToPlay = {"menu open RulesUI", "menu close RulesUI", "menu open CalibrationUI", "log Start calibration",
                       "log Calibration Complete", "menu close CalibrationUI", "menu open BattleUI"};

Lines With(Lines l, std::initializer_list<std::string> more) {
    l.insert(l.end(), more);
    return l;
}

// Lesson 1 from the continue prompt to the closing swing.
const Lines kLessonOneTaught = With(kToPlay, {"menu open ContinueUI", "menu close ContinueUI", "menu open GameTipUI",
                                        "menu close GameTipUI", "log Dealing damage to: Harpy(Clone)",
                                        "log Dealing damage to: Oni(Clone)", "log Dealing damage to: Oni(Clone)",
                                        "menu open GameTipUI", "menu close GameTipUI"});
// Kept apart from the taught part because the level_end play uses the quiet field, and its
// milestones go straight from the lesson to the stored level.
const Lines kLessonOne = With(kLessonOneTaught, {"log Spawning a random level 1 enemy!"});

const std::vector<Play>& Plays() {
    // Milestones let other lines come between, so a wrong turn shows only if `never` names it. The
    // back_rules play, for one, must reach ModeSelectUI without loading the ModeSelect scene,
    // whereas back_death and back_winner get there through that load.
    static const std::vector<Play> plays = {
        {"tests/scripts/lesson1.vks", kLessonOne, {"log Player is dead"}},
        {"tests/scripts/level_end.vks",
         With(kLessonOneTaught, {"prefs HighestLevelReached 2", "menu open LevelEndUI", "menu close LevelEndUI",
                                 "menu open ContinueUI"}),
         {"log Player is dead"}, "Splash", false, true},
        {"tests/scripts/ronin.vks",
         With({"menu open ModeSelectUI", "menu close ModeSelectUI", "mode Main"},
              {"menu open RulesUI", "menu open CalibrationUI", "log Calibration Complete", "menu open BattleUI",
               "log Spawning a random level 4 enemy!"}),
         {"menu open ContinueUI", "log Spawning a random level 1 enemy!"}, "Splash", true},
        {"tests/scripts/death_retry.vks",
         With(kToPlay, {"log Player is dead", "menu open PlayerDiedUI", "menu close PlayerDiedUI",
                        "menu open CalibrationUI", "log Start calibration", "log Calibration Complete",
                        "menu close CalibrationUI", "log Spawning a random level 4 enemy!"}),
         {"menu open ContinueUI"}, "Splash", true},
        {"tests/scripts/back_rules.vks", {"mode Main", "menu open RulesUI", "menu close RulesUI", "menu open ModeSelectUI"},
         {"mode ModeSelect", "scene ModeSelect"}, "MainScene"},
        {"tests/scripts/back_calibration.vks",
         {"menu open CalibrationUI", "log Calibration Complete", "menu open ModeSelectUI", "menu close CalibrationUI"},
         {"mode ModeSelect", "menu open BattleUI"}, "MainScene"},
        {"tests/scripts/back_death.vks",
         With(kToPlay, {"menu open PlayerDiedUI", "scene ModeSelect", "mode ModeSelect", "menu close PlayerDiedUI",
                        "menu close BattleUI", "menu open ModeSelectUI"}),
         {}, "Splash", true},
        {"tests/scripts/back_winner.vks",
         {"mode Main", "menu open WinnerUI", "scene ModeSelect", "mode ModeSelect", "menu close WinnerUI",
          "menu open BlankLoadingUI"},
         {}, "MainScene"},
    };
    return plays;
}

}  // namespace

TEST(ScriptRun, EachPlayScriptReachesItsMilestonesInOrder) {
    for (const auto& p : Plays()) {
        HeadlessOptions options;
        options.startScene = p.startScene;
        // Stored before the run starts, so the game finds the unlock at launch and no key press is
        // needed.
        if (p.roninUnlocked) options.prefs.emplace_back("RoninUnlocked", 1);
        RunResult r = RunScript(p.script, options, p.quietField);
        EXPECT_EQ(r.status, 0) << p.script << ": " << r.errors;
        Lines course = Course(r.trace);
        std::string missing;
        // The condition is evaluated before the message, so `missing` already holds the milestone
        // that was not found.
        EXPECT_TRUE(InOrder(course, p.milestones, missing)) << p.script << ": no '" << missing << "' in its place";
        for (const auto& line : p.never) EXPECT_FALSE(Has(course, line)) << p.script << ": " << line;
    }
}

namespace {

// The trace's events as Course names them (audio requests too, as "audio OP CLIP"), with their times.
std::vector<std::pair<double, std::string>> Timed(const std::string& trace) {
    std::vector<std::pair<double, std::string>> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        // Given a single line, Course returns one name or none, so events it leaves out add
        // nothing to the list unless they are audio.
        Lines named = Course(line + "\n");
        if (j.at("ev") == "audio") {
            // Whichever enemy the draws sent, its attack's swing is "an enemy's swing".
            std::string clip = j.at("clip");
            // The object is checked as well, so that a swing of the player's is never counted as
            // an enemy's.
            if (clip.ends_with("Swing") && j.at("object") != "Player") clip = "an enemy's swing";
            named = {"audio " + j.at("op").get<std::string>() + " " + clip};
        }
        for (auto& n : named) out.emplace_back(j.at("t").get<double>(), n);
    }
    return out;
}

// The time of the nth (from 1) event named `what`, or -1.
double TimeOf(const std::vector<std::pair<double, std::string>>& timed, const std::string& what, int nth) {
    // The count goes down only on a matching name, because && stops before it otherwise. For nth 2
    // the first match leaves 1 and the second reaches 0 and returns its time.
    for (const auto& [t, name] : timed)
        if (name == what && --nth == 0) return t;
    return -1;
}

}  // namespace

TEST(ScriptRun, EachTimerKeepsItsGameTimeLengthOverFramesOfChangingLength) {
    // A timer is measured between two named events, each picked by its occurrence, counted from 1.
    struct Timer {
        const char* what;
        const char* from;
        int fromNth;
        const char* to;
        int toNth;
    };
    struct Pair {
        const char* steady;
        const char* jittered;
        bool roninQuietField;  // false: the quiet field; true: Ronin unlocked on the real one
        std::vector<Timer> timers;
    };
    // Occurrences matter where an event repeats: the tip closes twice in the lesson and the round
    // runs from the second closing, and the retry's calibration is the second in its run.
    const Pair pairs[] = {
        {"tests/scripts/level_end.vks", "tests/scripts/jittered_level_end.vks", false,
         {{"the splash", "menu open SplashUI", 1, "menu close SplashUI", 1},
          {"the calibration", "log Start calibration", 1, "log Calibration Complete", 1},
          {"the lesson's first line", "menu open BattleUI", 1, "menu open ContinueUI", 1},
          {"the lesson's second line", "menu close ContinueUI", 1, "menu open GameTipUI", 1},
          {"the round", "menu close GameTipUI", 2, "menu open LevelEndUI", 1}}},
        {"tests/scripts/death_retry.vks", "tests/scripts/jittered_attacks.vks", true,
         {{"the first attack's window", "audio play-delayed an enemy's swing", 1, "log Dealing damage to: Player", 1},
          {"the second attack's window", "audio play-delayed an enemy's swing", 2, "log Dealing damage to: Player", 2},
          {"the retry's calibration", "log Start calibration", 2, "log Calibration Complete", 2}}},
    };
    for (const auto& p : pairs) {
        HeadlessOptions options;
        if (p.roninQuietField) options.prefs.emplace_back("RoninUnlocked", 1);
        // Both runs of a pair get the same options and the same field, so the script alone differs
        // between them.
        RunResult steady = RunScript(p.steady, options, !p.roninQuietField),
                  jittered = RunScript(p.jittered, options, !p.roninQuietField);
        ASSERT_EQ(steady.status, 0) << p.steady << ": " << steady.errors;
        ASSERT_EQ(jittered.status, 0) << p.jittered << ": " << jittered.errors;
        auto untimed = [](const std::string& trace) {
            Lines l = Course(trace);
            // This message carries the time in its text, which can differ when frames have other
            // lengths, so it is left out of the comparison.
            std::erase_if(l, [](const std::string& line) { return line.starts_with("log Swipe event detected at time"); });
            return l;
        };
        // The courses must match first. Otherwise the nth menu or log event of one run might not
        // be the counterpart of the nth in the other.
        EXPECT_EQ(untimed(jittered.trace), untimed(steady.trace)) << p.jittered;
        auto a = Timed(steady.trace), b = Timed(jittered.trace);
        for (const auto& t : p.timers) {
            double from = TimeOf(a, t.from, t.fromNth), to = TimeOf(a, t.to, t.toNth);
            double jFrom = TimeOf(b, t.from, t.fromNth), jTo = TimeOf(b, t.to, t.toNth);
            // TimeOf gives -1 for an event that never came, and this turns it away at either end.
            // Lengths are compared below, not moments: 10.0 to 13.0 against 10.4 to 13.45 differ
            // by 0.05 and pass, though the second ends 0.45 later.
            ASSERT_TRUE(from >= 0 && to > from && jFrom >= 0 && jTo > jFrom) << t.what;
            // A timer ends in the first frame past its length: a slow frame's worth either way.
            EXPECT_NEAR(jTo - jFrom, to - from, 0.1) << t.what << " in " << p.jittered;
        }
    }
}
