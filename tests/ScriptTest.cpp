/*
 * Feeds script text to Script::Parse and checks either the commands that come back or the exact
 * message of the ScriptError thrown. ParseOne turns one good line into its single command, and
 * ErrorOf turns a bad script into its message, so most tests are tables of a line and what it must
 * give. Whole scripts of several lines are used where a rule spans lines, such as line counting or
 * the pairing of pause and resume. The commands are inspected but never run, and the parser is
 * given a file name only to carry it into File() and the messages.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "engine/platform/DesktopInput.h"

#include "runner/Script.h"

using velkaro::Script;
using velkaro::ScriptCommand;
using velkaro::ScriptError;
using velkaro::ScriptOp;
using velkaro::ScriptTime;

namespace {

// A line that does not parse throws out of here uncaught, which fails the calling test and ends
// its table at that line.
ScriptCommand ParseOne(const std::string& line) {
    Script s = Script::Parse(line, "t.vks");
    // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_EQ(s.Commands().size(), 1u) << line;
    // With no command parsed, a default one is returned, so the caller's checks still run without
    // indexing an empty list.
    return s.Commands().empty() ? ScriptCommand{} : s.Commands()[0];
}

// Only ScriptError is turned into text; an exception of another type goes on to the test and fails
// it.
std::string ErrorOf(const std::string& text) {
    try {
        Script::Parse(text, "bad.vks");
    } catch (const ScriptError& e) {
        // The whole message is returned, with file, line and reason, so callers compare it
        // exactly.
        return e.what();
    }
    // No expected message reads like this, so a bad script that is accepted shows up as a plain
    // mismatch.
    return "(parsed)";
}

}  // namespace

TEST(Script, GoodLinesParseToTheirCommands) {
    struct Case {
        const char* line;
        ScriptOp op;
        const char* name;
        const char* handler;
    };
    // Text after "wait log" and "wait speech" is kept as written, double spaces included, so it
    // cannot be rebuilt from split words. A press is split at its dot: "StartUI.OnPlay_Pressed"
    // gives the name "StartUI" and the handler "OnPlay_Pressed". Commands without arguments leave
    // both empty.
    const Case cases[] = {
        {"wait menu StartUI", ScriptOp::WaitMenu, "StartUI", ""},
        {"wait closed SplashUI", ScriptOp::WaitClosed, "SplashUI", ""},
        {"wait log OnApplicationPause  fired", ScriptOp::WaitLog, "OnApplicationPause  fired", ""},
        {"wait speech Play,  button", ScriptOp::WaitSpeech, "Play,  button", ""},
        {"wait scene ModeSelect", ScriptOp::WaitScene, "ModeSelect", ""},
        {"wait mode Main", ScriptOp::WaitMode, "Main", ""},
        {"wait enemy", ScriptOp::WaitEnemy, "", ""},
        {"press StartUI.OnPlay_Pressed", ScriptOp::Press, "StartUI", "OnPlay_Pressed"},
        {"swing", ScriptOp::Swing, "", ""},
        {"connect", ScriptOp::Connect, "", ""},
        {"disconnect", ScriptOp::Disconnect, "", ""},
        {"panel success", ScriptOp::PanelSuccess, "", ""},
        {"panel cancel", ScriptOp::PanelCancel, "", ""},
        {"quit", ScriptOp::Quit, "", ""},
    };
    for (const auto& c : cases) {
        ScriptCommand cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.op, c.op) << c.line;
        EXPECT_EQ(cmd.name, c.name) << c.line;
        EXPECT_EQ(cmd.handler, c.handler) << c.line;
        // None is what a line without an @ or + prefix gets.
        EXPECT_EQ(cmd.timing, ScriptTime::None) << c.line;
        // The default timeout is set on commands that are not waits too, so the field holds the
        // same value wherever "within" is absent.
        EXPECT_EQ(cmd.timeout, ScriptCommand::kDefaultTimeout) << c.line;
    }
}

TEST(Script, ArgumentsOfInputsAreRead) {
    // For "key", back means Escape, the same as the name "escape"; for "keydown" further down the
    // same word is the window's Backspace code.
    EXPECT_EQ(ParseOne("key back").key, engine::KeyCode::Escape);
    EXPECT_EQ(ParseOne("key minus").key, engine::KeyCode::Minus);
    EXPECT_EQ(ParseOne("key equals").key, engine::KeyCode::Equals);
    EXPECT_EQ(ParseOne("key c").key, engine::KeyCode::C);
    // Letters on either side of the developer key 'c', and the ends of each run of names.
    for (auto [name, key] : std::vector<std::pair<const char*, engine::KeyCode>>{
             {"a", engine::KeyCode::A}, {"b", engine::KeyCode::B}, {"d", engine::KeyCode::D}, {"z", engine::KeyCode::Z},
             {"0", engine::KeyCode::Num0}, {"9", engine::KeyCode::Num9}, {"f1", engine::KeyCode::F1},
             {"f12", engine::KeyCode::F12}, {"tab", engine::KeyCode::Tab}, {"backtab", engine::KeyCode::BackTab},
             {"return", engine::KeyCode::Return}, {"escape", engine::KeyCode::Escape}})
        EXPECT_EQ(ParseOne(std::string("key ") + name).key, key) << name;
    // Touch, wait frames and suspend share the count field. Only suspend takes a negative number;
    // the other two refuse one, as the table of bad lines shows.
    EXPECT_EQ(ParseOne("touch 2").count, 2);
    EXPECT_EQ(ParseOne("wait frames 3").count, 3);
    EXPECT_EQ(ParseOne("suspend -4").count, -4);
    // The roll may be left out and is then 0. The extra parentheses keep the preprocessor from
    // splitting the macro's arguments at the commas inside the braces.
    EXPECT_EQ(ParseOne("head 90 -15").vector, (engine::Vector3{90, -15, 0}));
    EXPECT_EQ(ParseOne("head 1 2 3.5").vector, (engine::Vector3{1, 2, 3.5f}));
    EXPECT_EQ(ParseOne("gyro 0.5 0 -1").vector, (engine::Vector3{0.5f, 0, -1}));
    EXPECT_EQ(ParseOne("accel 0 -1 0").vector, (engine::Vector3{0, -1, 0}));
    // The desktop's: keys by the window's codes (Left Ctrl has no focus key), buttons of the mouse and
    // of a controller, the mouse's motion and the stick's lean.
    for (auto [line, op, code, focus] : {std::tuple{"keydown left", ScriptOp::KeyDown, engine::DesktopInput::kLeft, true},
                                         {"keyup j", ScriptOp::KeyUp, int{'j'}, true},
                                         {"keydown ctrl", ScriptOp::KeyDown, engine::DesktopInput::kLeftCtrl, false},
                                         {"keydown back", ScriptOp::KeyDown, engine::DesktopInput::kBackspace, true},
                                         {"keyup backtab", ScriptOp::KeyUp, engine::DesktopInput::kTab, true},
                                         {"button right down", ScriptOp::MouseButton, 2, true},
                                         {"button dpdown up", ScriptOp::PadButton, int{engine::DesktopInput::kButtonDpadDown}, false},
                                         {"button start down", ScriptOp::PadButton, int{engine::DesktopInput::kButtonStart}, true}}) {
        // The last value of each row serves two fields: whether a key has a focus key, or whether
        // a button goes down. "button dpdown up" therefore expects false, although the button's
        // own name ends in "down".
        ScriptCommand cmd = ParseOne(line);
        EXPECT_EQ(cmd.op, op) << line;
        EXPECT_EQ(cmd.code, code) << line;
        if (op == ScriptOp::KeyDown || op == ScriptOp::KeyUp) EXPECT_EQ(cmd.focusKey, focus) << line;
        else EXPECT_EQ(cmd.down, focus) << line;
    }
    // The window code of backtab is that of Tab, as the table above expects, so only the focus key
    // tells the two apart.
    EXPECT_EQ(ParseOne("keyup backtab").key, engine::KeyCode::BackTab);
    // Mouse and stick give two numbers, so z stays 0.
    EXPECT_EQ(ParseOne("mouse -450 2.5").vector, (engine::Vector3{-450, 2.5f, 0}));
    EXPECT_EQ(ParseOne("stick -1 1").vector, (engine::Vector3{-1, 1, 0}));
    // 0.001 and 1 are the two ends of the accepted range and must both pass; 0.0009 and 1.01 are
    // refused further down.
    for (auto [line, op, seconds] : {std::tuple{"frame 0.001", ScriptOp::Frame, 0.001}, {"frame 1", ScriptOp::Frame, 1.0},
                                     {"hitch 0.1", ScriptOp::Hitch, 0.1}}) {
        EXPECT_EQ(ParseOne(line).op, op) << line;
        // Compared exactly against doubles: a length that had passed through a float would fail
        // here, since 0.1f is not equal to 0.1.
        EXPECT_EQ(ParseOne(line).seconds, seconds) << line;
    }
}

TEST(Script, TimesWithinCommentsAndBlankLines) {
    // Seven lines make five commands, because the comment and the blank line yield none. The text
    // also carries a trailing comment, leading spaces and one Windows line end, none of which may
    // leak into a command.
    Script s = Script::Parse(
        "# a demo\n"
        "\n"
        "@3.5 wait menu StartUI within 2   # the splash holds 3 s\n"
        "   +0.25 press StartUI.OnPlay_Pressed\r\n"
        "pause\n"
        "resume 4.9\n"
        "wait log InitGame within 0\n",
        "demo.vks");
    ASSERT_EQ(s.File(), "demo.vks");
    const auto& c = s.Commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].timing, ScriptTime::At);
    EXPECT_EQ(c[0].time, 3.5);
    // "within 2" is cut off the end of the line and becomes the timeout, which leaves just
    // "StartUI" as the name.
    EXPECT_EQ(c[0].timeout, 2.0);
    EXPECT_EQ(c[0].name, "StartUI");
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[1].timing, ScriptTime::After);
    // A + time is stored as written, 0.25, and not added to the 3.5 before it; the timing field
    // tells the reader of the command how to take it.
    EXPECT_EQ(c[1].time, 0.25);
    // This line ended in \r\n, so a carriage return left in place would show up at the end of the
    // handler.
    EXPECT_EQ(c[1].handler, "OnPlay_Pressed");
    EXPECT_EQ(c[3].op, ScriptOp::Resume);
    // The argument of resume goes into seconds, not into time, which belongs to the @ and +
    // prefixes.
    EXPECT_EQ(c[3].seconds, 4.9);
    // A limit of zero is valid and is kept as 0.
    EXPECT_EQ(c[4].timeout, 0.0);
    EXPECT_EQ(c[4].name, "InitGame");
}

TEST(Script, BadLinesNameFileLineAndReason) {
    struct Case {
        const char* text;
        // Matched in full, so a change to the parser's wording, or to a list of names it offers,
        // has to be made here as well.
        const char* message;
    };
    // Some rows mark an edge. "head 1e308 0" is finite as a double but beyond a float's largest
    // value, about 3.4e38, so it is refused like an infinity. "wait menu StartUI within" has no
    // number after "within", so the usage message is given. A pause that is never resumed is
    // reported at its own line, 3 in the last row, while a wait inside a pause is reported at the
    // wait's line and names the line of the pause.
    const Case cases[] = {
        {"jump", "bad.vks:1: unknown command 'jump'"},
        {"\n\nwait", "bad.vks:3: expected 'wait menu|closed|log|speech|scene|mode|enemy|frames ...'"},
        {"wait forever", "bad.vks:1: unknown wait 'forever' (expected menu, closed, log, speech, scene, mode, enemy or frames)"},
        {"wait menu", "bad.vks:1: expected 'wait menu NAME'"},
        {"wait menu A B", "bad.vks:1: expected 'wait menu NAME'"},
        {"wait mode Battle", "bad.vks:1: unknown mode 'Battle' (expected None, Splash, ModeSelect or Main)"},
        {"wait log", "bad.vks:1: expected 'wait log TEXT'"},
        {"wait frames -1", "bad.vks:1: bad frame count '-1' (expected a whole number, not negative)"},
        {"wait enemy now", "bad.vks:1: expected 'wait enemy'"},
        {"wait menu StartUI within", "bad.vks:1: expected 'wait menu NAME'"},
        {"wait menu StartUI within soon", "bad.vks:1: bad time 'soon' after 'within' (expected seconds, not negative and no more than 1000000)"},
        {"press within 2", "bad.vks:1: expected 'press SCREEN.HANDLER'"},
        {"swing within 2", "bad.vks:1: 'within' only ends a wait, not 'swing'"},
        {"@ wait enemy", "bad.vks:1: bad time '@' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)"},
        {"@-1 quit", "bad.vks:1: bad time '@-1' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)"},
        {"+1s quit", "bad.vks:1: bad time '+1s' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)"},
        {"+2", "bad.vks:1: a time with no command after it"},
        // A time past any real run would keep the runner going for good.
        {"@1e300 quit", "bad.vks:1: bad time '@1e300' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)"},
        {"+1000000.5 quit",
         "bad.vks:1: bad time '+1000000.5' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)"},
        {"wait enemy within 1e300",
         "bad.vks:1: bad time '1e300' after 'within' (expected seconds, not negative and no more than 1000000)"},
        {"press StartUI", "bad.vks:1: bad button 'StartUI' (expected SCREEN.HANDLER, as in StartUI.OnPlay_Pressed)"},
        {"press .OnPlay", "bad.vks:1: bad button '.OnPlay' (expected SCREEN.HANDLER, as in StartUI.OnPlay_Pressed)"},
        {"press A.B.C", "bad.vks:1: bad button 'A.B.C' (expected SCREEN.HANDLER, as in StartUI.OnPlay_Pressed)"},
        {"key home", "bad.vks:1: unknown key 'home' (expected back, minus, equals, tab, backtab, up, down, left, right, return, space, escape, a letter, a digit or f1 to f12)"},
        {"key f13", "bad.vks:1: unknown key 'f13' (expected back, minus, equals, tab, backtab, up, down, left, right, return, space, escape, a letter, a digit or f1 to f12)"},
        {"keydown home", "bad.vks:1: unknown key 'home' (expected back, minus, equals, tab, backtab, up, down, left, right, return, space, escape, ctrl, a letter, a digit or f1 to f12)"},
        {"keyup", "bad.vks:1: expected 'keyup NAME'"},
        {"mouse 10", "bad.vks:1: expected 'mouse DX DY'"},
        {"mouse 10 inf", "bad.vks:1: bad y motion 'inf' (expected a number)"},
        {"button left", "bad.vks:1: expected 'button NAME down|up'"},
        {"button left pressed", "bad.vks:1: bad button way 'pressed' (expected down or up)"},
        {"button z down", "bad.vks:1: unknown button 'z' (expected left, right, middle, a, b, x, y, start, back, leftshoulder, rightshoulder, dpup, dpdown, dpleft or dpright)"},
        {"stick 1.01 0", "bad.vks:1: bad stick '1.01 0' (expected each axis -1 to 1)"},
        {"stick 0 -1.5", "bad.vks:1: bad stick '0 -1.5' (expected each axis -1 to 1)"},
        {"stick 0", "bad.vks:1: expected 'stick X Y'"},
        {"touch two", "bad.vks:1: bad finger count 'two' (expected a whole number, not negative)"},
        {"touch 1.5", "bad.vks:1: bad finger count '1.5' (expected a whole number, not negative)"},
        {"head 10", "bad.vks:1: expected 'head YAW PITCH [ROLL]'"},
        {"head 10 x", "bad.vks:1: bad pitch 'x' (expected a number)"},
        {"gyro 1 2", "bad.vks:1: expected 'gyro X Y Z'"},
        {"accel 0 -1 0 0", "bad.vks:1: expected 'accel X Y Z'"},
        {"accel nan 0 0", "bad.vks:1: bad x 'nan' (expected a number)"},
        {"head 1e308 0", "bad.vks:1: bad yaw '1e308' (expected a number)"},  // an infinity as a float
        {"gyro 0 0 -3.5e38", "bad.vks:1: bad z '-3.5e38' (expected a number)"},
        {"swing hard", "bad.vks:1: 'swing' takes nothing after it"},
        {"panel maybe", "bad.vks:1: unknown panel result 'maybe' (expected success or cancel)"},
        {"suspend", "bad.vks:1: expected 'suspend CODE'"},
        {"frame", "bad.vks:1: expected 'frame SECONDS'"},
        {"hitch 0.1 0.2", "bad.vks:1: expected 'hitch SECONDS'"},
        {"frame 0.0009", "bad.vks:1: bad frame length '0.0009' (expected seconds, 0.001 to 1)"},
        {"frame 1.01", "bad.vks:1: bad frame length '1.01' (expected seconds, 0.001 to 1)"},
        {"hitch 0", "bad.vks:1: bad frame length '0' (expected seconds, 0.001 to 1)"},
        {"hitch -0.1", "bad.vks:1: bad frame length '-0.1' (expected seconds, 0.001 to 1)"},
        {"hitch slow", "bad.vks:1: bad frame length 'slow' (expected seconds, 0.001 to 1)"},
        {"frame inf", "bad.vks:1: bad frame length 'inf' (expected seconds, 0.001 to 1)"},
        {"frame 0.02 within 1", "bad.vks:1: 'within' only ends a wait, not 'frame'"},
        {"pause\nresume -1", "bad.vks:2: bad time '-1' (expected seconds, not negative and no more than a year, 31536000)"},
        {"+1 pause\nresume 1e13",
         "bad.vks:2: bad time '1e13' (expected seconds, not negative and no more than a year, 31536000)"},
        {"pause\nresume 9222500000000",
         "bad.vks:2: bad time '9222500000000' (expected seconds, not negative and no more than a year, 31536000)"},
        {"pause\nresume 31536000.5",
         "bad.vks:2: bad time '31536000.5' (expected seconds, not negative and no more than a year, 31536000)"},
        {"resume 5", "bad.vks:1: 'resume' without a 'pause' before it"},
        {"pause\n+1 resume 5",
         "bad.vks:2: no game time passes in the background: a command between 'pause' (line 1) and 'resume' cannot "
         "have a time"},
        {"pause\nwait frames 1",
         "bad.vks:2: nothing can be waited for in the background: 'pause' (line 1) has no 'resume' before this wait"},
        {"pause\npause", "bad.vks:2: 'pause' while already paused (line 1)"},
        {"quit\n# end\npause\n", "bad.vks:3: 'pause' has no 'resume' after it"},
    };
    // EXPECT lets the loop go on, so one run shows every message that differs, each with its
    // script.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(Script, InputsMayRunInTheBackground) {
    // Inputs without a time are allowed between pause and resume. The second pause and the quit
    // may have one because each follows a resume, when game time passes again. The resumes use
    // both ends of the range: 0 and 31536000, which is 365 days of 86400 seconds.
    Script s = Script::Parse("pause\nkey back\ntouch 1\nresume 0\n+1 pause\nresume 31536000\n+1 quit", "bg.vks");
    EXPECT_EQ(s.Commands().size(), 7u);
    // Index 5 is the second resume, and the year itself is still accepted; half a second more is
    // refused in the table of bad lines.
    EXPECT_EQ(s.Commands()[5].seconds, 31536000.0);
}

TEST(Script, MissingFileIsAnErrorNamingIt) {
    try {
        Script::Load("no-such-dir/none.vks");
        // Without this a Load that did not throw would leave the try block quietly and the test
        // would pass.
        FAIL() << "loaded";
    } catch (const ScriptError& e) {
        // There is no line number here, since no line was read; the reason after the path is the
        // system's own text for a missing file.
        EXPECT_STREQ(e.what(), "no-such-dir/none.vks: cannot read the script file: No such file or directory");
    }
}
