// The desktop's inputs played headless through the window's own input path: the script's keys,
// mouse and stick, and the built-in players with each input's controls alone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessBinding.h"
#include "app/VelkaroProbe.h"
#include "runner/HeadlessRunner.h"
#include "runner/Script.h"

namespace velkaro {
namespace {

struct DesktopRun {
    int status = -1;
    std::string trace;
    std::string errors;
    std::string output;
    bool Heard(const std::string& clip) const { return trace.find("\"clip\":\"" + clip + "\"") != std::string::npos; }
};

DesktopRun PlayWith(PlayerInput input, const std::string& text, HeadlessOptions options = {}) {
    options.input = input;
    Script script = Script::Parse(text, "desktop.vks");
    VelkaroProbe probe;
    std::ostringstream trace, errors, output;
    DesktopRun r;
    r.status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                   text.empty() ? nullptr : &script, &trace, errors, &output);
    r.trace = trace.str();
    r.errors = errors.str();
    r.output = output.str();
    return r;
}

// From launch to lesson 1's first foe, the Harpy that walks in from the left and stands 4 m off
// after 10 s: the player turns towards it with `turn`, then cuts with `cut`.
std::string LessonOneScript(const std::string& turn, const std::string& cut, const std::string& then = "+10.5",
                            const std::string& panel = "") {
    return "wait menu StartUI within 10\n"
           "press StartUI.OnPlay_Pressed\n" +
           panel +
           "wait menu ModeSelectUI within 2\n"
           "press ModeSelectUI.OnNewGame_Pressed\n"
           "wait menu RulesUI within 1\n"
           "press RulesUI.OnContinue_Pressed\n"
           "wait menu CalibrationUI within 1\n"
           "press CalibrationUI.OnCalibrate_Pressed\n"
           "wait log Calibration Complete within 6\n" +
           cut +
           "wait menu ContinueUI within 30\n"
           "press ContinueUI.OnPressContinue\n"
           "wait menu GameTipUI within 30\n" +
           cut +
           "wait closed GameTipUI within 0.1\n"
           "wait enemy within 10\n" +
           turn + then + " wait frames 1\n" + cut +
           "wait log Dealing damage to: Harpy(Clone) within 0.2\n"
           "+1 quit\n";
}

// Each input turns the head a quarter to the left as its player would and cuts: the Harpy dies.
// The mouse's case is the one a screen's container once spoilt by freeing the pointer in play.
TEST(DesktopPlay, EachInputTurnsTowardsLessonOnesFirstFoeAndCutsItDown) {
    struct Case {
        PlayerInput input;
        const char* turn;
        const char* cut;
        const char* then;  // the cut's time after the turn, once the Harpy stands in reach
        const char* panel = "";  // a tracker is chosen on its panel; the mouse's head is there at once
        std::vector<std::pair<std::string, std::int32_t>> prefs = {};
    };
    const Case cases[] = {
        {PlayerInput::Mouse, "mouse -450 0\n", "button right down\nbutton right up\n", "+10.5"},
        {PlayerInput::Keyboard, "keydown left\n+1 keyup left\n", "key space\n", "+9.5"},
        {PlayerInput::Controller, "stick -1 0\n+1 stick 0 0\n", "button x down\nbutton x up\n", "+9.5"},
        {PlayerInput::Tracker, "head -90 0\n", "key space\n", "+10.5", "wait menu BlankLoadingUI within 1\n+0.5 panel success\n"},
        // The keys the player moved the turn and the cut to, at the speed they chose.
        {PlayerInput::Keyboard, "keydown j\n+0.5 keyup j\n", "key k\n", "+10", "",
         {{"KeyTurnLeft", 'j'}, {"KeyCut", 'k'}, {"TurnSpeed", 180}}},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.prefs = c.prefs;
        DesktopRun r = PlayWith(c.input, LessonOneScript(c.turn, c.cut, c.then, c.panel), options);
        EXPECT_EQ(r.status, 0) << c.turn << r.errors;
        EXPECT_TRUE(r.Heard("HarpyDeath")) << c.turn;
    }
    // Facing the front, the same cuts miss.
    DesktopRun still = PlayWith(PlayerInput::Keyboard, LessonOneScript("", "key space\n"));
    EXPECT_EQ(still.status, 1);
    EXPECT_FALSE(still.Heard("HarpyDeath"));
}

// The arrows move the focus in a menu, and turn the head in play without moving it.
TEST(DesktopPlay, TheArrowsMoveTheFocusInMenusAndTurnTheHeadInPlay) {
    DesktopRun r = PlayWith(PlayerInput::Keyboard,
                 "wait speech Play, button, 1 of within 10\n"
                 "+0.3 key down\n"
                 "wait speech button, 2 of within 0.2\n"
                 "+0.3 key up\n"
                 "wait speech Play, button, 1 of within 0.2\n"
                 "+0.3 key return\n"
                 "wait menu ModeSelectUI within 2\n"
                 "press ModeSelectUI.OnNewGame_Pressed\n"
                 "wait menu RulesUI within 1\n"
                 "press RulesUI.OnContinue_Pressed\n"
                 "wait menu CalibrationUI within 1\n"
                 "press CalibrationUI.OnCalibrate_Pressed\n"
                 "wait log Calibration Complete within 6\n"
                 "key space\n"
                 "wait menu ContinueUI within 30\n"
                 "press ContinueUI.OnPressContinue\n"
                 "wait menu GameTipUI within 30\n"
                 "key space\n"
                 "wait enemy within 30\n"
                 "+0.5 key left\n"
                 "+0.5 key right\n"
                 "+0.5 keydown down\n"
                 "+1 keyup down\n"
                 "+0.5 quit\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    std::size_t play = r.trace.find("\"clip\":\"HarpySpawn\"");
    ASSERT_NE(play, std::string::npos);
    EXPECT_EQ(r.trace.find("\"ev\":\"speech\"", play), std::string::npos) << "no focus moved in play";
    EXPECT_NE(r.trace.find("\"clip\":\"Duck\"", play), std::string::npos) << "the down key held ducks";
}

TEST(DesktopPlay, TheDesktopsCommandsNeedItsInputAndTheWearablesNeedAScriptedHead) {
    struct Case {
        PlayerInput input;
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {PlayerInput::Phone, "keydown left", "desktop.vks:1: the phone has no keyboard, mouse or controller"},
        {PlayerInput::Phone, "mouse 10 0", "desktop.vks:1: the phone has no keyboard, mouse or controller"},
        {PlayerInput::Phone, "stick 1 0", "desktop.vks:1: the phone has no keyboard, mouse or controller"},
        {PlayerInput::Mouse, "head 10 0", "desktop.vks:1: the mouse's head is the wearable here"},
        {PlayerInput::Keyboard, "panel success", "desktop.vks:1: the mouse's head is the wearable here"},
    };
    for (const Case& c : cases) {
        DesktopRun r = PlayWith(c.input, c.line);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.errors.rfind(c.error, 0), 0u) << c.line << ": " << r.errors;
    }
    DesktopRun tracker = PlayWith(PlayerInput::Tracker, "head 10 0\nkeydown ctrl\nmouse 5 5\nbutton left down\nstick 0.5 0\n+0.1 quit");
    EXPECT_EQ(tracker.status, 0) << tracker.errors;
}

// The built-in players win from launch with each input's controls alone.
TEST(DesktopPlay, TheBuiltInPlayersWinFromLaunchWithEachInput) {
    struct Case {
        PlayerInput input;
        bool blind;
        PlayerSkill skill;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {PlayerInput::Phone, true, PlayerSkill::Expert, 1},     {PlayerInput::Mouse, true, PlayerSkill::Expert, 1},
        {PlayerInput::Keyboard, true, PlayerSkill::Expert, 2},  {PlayerInput::Controller, true, PlayerSkill::Expert, 3},
        {PlayerInput::Tracker, true, PlayerSkill::Expert, 4},   {PlayerInput::Keyboard, false, PlayerSkill::Human, 1},
        {PlayerInput::Keyboard, false, PlayerSkill::Human, 5},  {PlayerInput::Mouse, false, PlayerSkill::Human, 6},
        {PlayerInput::Controller, false, PlayerSkill::Human, 7},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.autoplay = true;
        options.blind = c.blind;
        options.skill = c.skill;
        options.seed = c.seed;
        DesktopRun r = PlayWith(c.input, "", options);
        EXPECT_EQ(r.status, 0) << static_cast<int>(c.input) << " seed " << c.seed << ": " << r.output << r.errors;
        EXPECT_EQ(r.output.rfind("autoplay: won, levels 4", 0), 0u) << static_cast<int>(c.input) << ": " << r.output;
    }
}

}  // namespace
}  // namespace velkaro
