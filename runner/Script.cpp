/*
 * Turns a script's text into a list of commands, checking the whole of it before handing any back.
 * Load reads the file and passes it to Parse, which cuts it into lines, drops comments and gives
 * each remaining line's tokens to a LineParser that fills one command. LineParser knows nothing of
 * line numbers: it throws a bare reason, and Parse adds the file and line. Parse itself keeps the
 * one rule that spans lines, the pairing of pause and resume. The first fault ends the parse with
 * a ScriptError.
 */
#include "runner/Script.h"

#include "engine/platform/DesktopInput.h"
#include "engine/platform/KeyNames.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/InputFile.h"

namespace velkaro {
namespace {

// A word of a line. The text is a view into that line, and with its end offset the word's start
// can be worked out, so raw text between words can be cut out later.
struct Token {
    std::string_view text;
    std::size_t end;  // offset just past it, in the line
};

// A carriage return counts as a space, so lines ending in CRLF split the same as those ending in
// LF. A blank line gives no tokens.
std::vector<Token> Split(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// True only when the whole of s is a finite number: "1.5s" fails because characters are left over,
// and "inf" and "nan", which from_chars accepts, fail the isfinite test.
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A decimal such as "3.0" fails because the parse stops at the dot, and a value too large for an
// int is reported as an error instead of wrapping.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Parses one line that holds a command; throws a bare reason, which Parse prefixes with the place.
class LineParser {
public:
    LineParser(std::string_view line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

    // Peels the optional time off the front and the optional `within` off the back, so
    // ParseCommand sees just the command and its arguments. Needs at least one token; the caller
    // skips empty lines.
    ScriptCommand Parse() {
        ScriptCommand c;
        std::size_t first = 0;
        std::string_view t = tokens_[0].text;
        if (t.front() == '@' || t.front() == '+') {
            c.timing = t.front() == '@' ? ScriptTime::At : ScriptTime::After;
            if (!ParseDouble(t.substr(1), c.time) || c.time < 0 || c.time > ScriptCommand::kLongestGameTime)
                Fail("bad time '" + std::string(t) +
                     "' (expected @SECONDS or +SECONDS, not negative and no more than 1000000)");
            first = 1;
            if (tokens_.size() == 1) Fail("a time with no command after it");
        }
        std::size_t last = tokens_.size();  // one past the command's own tokens
        // Only the second to last word is looked at. In "wait menu StartUI within 5" there are
        // five tokens, tokens_[3] is "within", the timeout becomes 5 and last drops to 3. A
        // waited-for text whose second to last word is "within" is therefore read as having a
        // timeout.
        bool hasWithin = last - first >= 2 && tokens_[last - 2].text == "within";
        if (hasWithin) {
            if (!ParseDouble(tokens_[last - 1].text, c.timeout) || c.timeout < 0 ||
                c.timeout > ScriptCommand::kLongestGameTime)
                Fail("bad time '" + std::string(tokens_[last - 1].text) +
                     "' after 'within' (expected seconds, not negative and no more than 1000000)");
            last -= 2;
        }
        args_ = std::vector<Token>(tokens_.begin() + static_cast<std::ptrdiff_t>(first),
                                   tokens_.begin() + static_cast<std::ptrdiff_t>(last));
        // Reached by a line such as "within 5" or "@2 within 5", where nothing is left between the
        // time and the `within`. From here on args_[0] exists.
        if (args_.empty()) Fail("'within' with no wait before it");
        // The kept text starts at the command word, so it leaves out the @ or + time but still
        // includes a closing `within`.
        std::size_t textStart = tokens_[first].end - tokens_[first].text.size();
        c.text = std::string(Trim(line_.substr(textStart)));
        command_ = std::string(args_[0].text);

        ParseCommand(c);
        // Checked only now because ParseCommand has to settle the kind of command first. "key a
        // within 3" parses as a key and is then refused here.
        if (hasWithin && !c.IsWait()) Fail("'within' only ends a wait, not '" + command_ + "'");
        return c;
    }

private:
    [[noreturn]] void Fail(const std::string& reason) { throw std::invalid_argument(reason); }

    // Counts the words after the command word, so for a wait the kind is counted too: "wait menu
    // NAME" has two.
    void Arity(std::size_t min, std::size_t max, const char* usage) {
        std::size_t n = args_.size() - 1;
        if (n < min || n > max) Fail(std::string("expected '") + usage + "'");
    }

    float Number(std::size_t i, const char* what) {
        double d = 0;
        // Past a float's range the number would come in as an infinity.
        if (!ParseDouble(args_[i].text, d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail("bad " + std::string(what) + " '" + std::string(args_[i].text) + "' (expected a number)");
        return static_cast<float>(d);
    }

    // Gives a whole number no smaller than min. The message mentions negatives only for a min of
    // 0; `suspend` passes the lowest int so that any int is taken.
    int Integer(std::size_t i, const char* what, int min) {
        int n = 0;
        if (!ParseInt(args_[i].text, n) || n < min)
            Fail("bad " + std::string(what) + " '" + std::string(args_[i].text) + "' (expected a whole number" +
                 (min == 0 ? ", not negative)" : ")"));
        return n;
    }

    void ParseCommand(ScriptCommand& c) {
        const std::string& cmd = command_;
        if (cmd == "wait") return ParseWait(c);
        if (cmd == "press") {
            Arity(1, 1, "press SCREEN.HANDLER");
            std::string_view target = args_[1].text;
            // Exactly one dot with something on both sides: "StartUI.OnPlay_Pressed" splits at
            // offset 7 into the name StartUI and the handler OnPlay_Pressed, while "A.", ".B" and
            // "A.B.C" are refused.
            auto dot = target.find('.');
            if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size() ||
                target.find('.', dot + 1) != std::string_view::npos)
                Fail("bad button '" + std::string(target) + "' (expected SCREEN.HANDLER, as in StartUI.OnPlay_Pressed)");
            c.op = ScriptOp::Press;
            c.name = std::string(target.substr(0, dot));
            c.handler = std::string(target.substr(dot + 1));
            return;
        }
        if (cmd == "key") {
            Arity(1, 1, "key NAME");
            std::string_view k = args_[1].text;
            c.op = ScriptOp::Key;
            if (auto key = engine::KeyNames::Find(k)) c.key = *key;
            else
                Fail("unknown key '" + std::string(k) +
                     "' (expected back, minus, equals, tab, backtab, up, down, left, right, return, space, escape, a letter, a digit or f1 to f12)");
            return;
        }
        if (cmd == "keydown" || cmd == "keyup") {
            Arity(1, 1, cmd == "keydown" ? "keydown NAME" : "keyup NAME");
            std::string_view k = args_[1].text;
            c.op = cmd == "keydown" ? ScriptOp::KeyDown : ScriptOp::KeyUp;
            // ctrl is handled before the name lookup and sets only a code; focusKey is cleared
            // since c.key is not filled. Other names fill both the key and the code.
            if (k == "ctrl") {
                c.focusKey = false;
                c.code = engine::DesktopInput::kLeftCtrl;
            } else if (auto key = engine::KeyNames::Find(k)) {
                c.key = *key;
                c.code = k == "back" ? engine::DesktopInput::kBackspace : engine::DesktopInput::CodeOf(*key);
            } else {
                Fail("unknown key '" + std::string(k) +
                     "' (expected back, minus, equals, tab, backtab, up, down, left, right, return, space, escape, ctrl, a letter, a digit or f1 to f12)");
            }
            return;
        }
        if (cmd == "mouse") {
            Arity(2, 2, "mouse DX DY");
            c.op = ScriptOp::Mouse;
            c.vector = {Number(1, "x motion"), Number(2, "y motion"), 0};
            return;
        }
        if (cmd == "button") {
            Arity(2, 2, "button NAME down|up");
            std::string_view b = args_[1].text, way = args_[2].text;
            // The way is checked before the name, so a line with both wrong reports the way.
            if (way != "down" && way != "up") Fail("bad button way '" + std::string(way) + "' (expected down or up)");
            c.down = way == "down";
            struct Named {
                std::string_view name;
                ScriptOp op;
                int code;
            };
            using I = engine::DesktopInput;
            static constexpr Named kButtons[] = {
                {"left", ScriptOp::MouseButton, static_cast<int>(I::Mouse::Left)},
                {"middle", ScriptOp::MouseButton, static_cast<int>(I::Mouse::Middle)},
                {"right", ScriptOp::MouseButton, static_cast<int>(I::Mouse::Right)},
                {"a", ScriptOp::PadButton, I::kButtonA},
                {"b", ScriptOp::PadButton, I::kButtonB},
                {"x", ScriptOp::PadButton, I::kButtonX},
                {"y", ScriptOp::PadButton, I::kButtonY},
                {"start", ScriptOp::PadButton, I::kButtonStart},
                {"back", ScriptOp::PadButton, I::kButtonBack},
                {"leftshoulder", ScriptOp::PadButton, I::kButtonLeftShoulder},
                {"rightshoulder", ScriptOp::PadButton, I::kButtonRightShoulder},
                {"dpup", ScriptOp::PadButton, I::kButtonDpadUp},
                {"dpdown", ScriptOp::PadButton, I::kButtonDpadDown},
                {"dpleft", ScriptOp::PadButton, I::kButtonDpadLeft},
                {"dpright", ScriptOp::PadButton, I::kButtonDpadRight},
            };
            // The matching row supplies both the op and the code, which lets mouse and pad buttons
            // share one command. Names must match in full, so "left" does not catch
            // "leftshoulder".
            for (const Named& n : kButtons)
                if (n.name == b) {
                    c.op = n.op;
                    c.code = n.code;
                    return;
                }
            Fail("unknown button '" + std::string(b) +
                 "' (expected left, right, middle, a, b, x, y, start, back, leftshoulder, rightshoulder, dpup, dpdown, dpleft or dpright)");
        }
        if (cmd == "stick") {
            Arity(2, 2, "stick X Y");
            c.op = ScriptOp::Stick;
            c.vector = {Number(1, "stick x"), Number(2, "stick y"), 0};
            // Each axis is checked on its own, so a corner such as "stick 1 1" passes.
            if (std::fabs(c.vector.x) > 1 || std::fabs(c.vector.y) > 1)
                Fail("bad stick '" + std::string(args_[1].text) + " " + std::string(args_[2].text) + "' (expected each axis -1 to 1)");
            return;
        }
        if (cmd == "touch") {
            Arity(1, 1, "touch N");
            c.op = ScriptOp::Touch;
            c.count = Integer(1, "finger count", 0);
            return;
        }
        if (cmd == "head") {
            Arity(2, 3, "head YAW PITCH [ROLL]");
            c.op = ScriptOp::Head;
            // Arity has limited the line to two or three numbers, so args_[3] is read only when it
            // is there: "head 30 -10" gives (30, -10, 0).
            c.vector = {Number(1, "yaw"), Number(2, "pitch"), args_.size() > 3 ? Number(3, "roll") : 0.0f};
            return;
        }
        if (cmd == "gyro" || cmd == "accel") {
            Arity(3, 3, cmd == "gyro" ? "gyro X Y Z" : "accel X Y Z");
            c.op = cmd == "gyro" ? ScriptOp::Gyro : ScriptOp::Accel;
            c.vector = {Number(1, "x"), Number(2, "y"), Number(3, "z")};
            return;
        }
        if (cmd == "panel") {
            Arity(1, 1, "panel success|cancel");
            std::string_view r = args_[1].text;
            if (r == "success") c.op = ScriptOp::PanelSuccess;
            else if (r == "cancel") c.op = ScriptOp::PanelCancel;
            else Fail("unknown panel result '" + std::string(r) + "' (expected success or cancel)");
            return;
        }
        if (cmd == "suspend") {
            Arity(1, 1, "suspend CODE");
            c.op = ScriptOp::Suspend;
            c.count = Integer(1, "reason code", std::numeric_limits<int>::min());
            return;
        }
        if (cmd == "resume") {
            Arity(1, 1, "resume SECONDS");
            c.op = ScriptOp::Resume;
            // The parse comes first in the condition, so the range is tested only on a number that
            // was read. Zero is accepted.
            if (!ParseDouble(args_[1].text, c.seconds) || c.seconds < 0 || c.seconds > ScriptCommand::kLongestResume)
                Fail("bad time '" + std::string(args_[1].text) +
                     "' (expected seconds, not negative and no more than a year, 31536000)");
            return;
        }
        if (cmd == "frame" || cmd == "hitch") {
            Arity(1, 1, cmd == "frame" ? "frame SECONDS" : "hitch SECONDS");
            c.op = cmd == "frame" ? ScriptOp::Frame : ScriptOp::Hitch;
            if (!ParseDouble(args_[1].text, c.seconds) || c.seconds < ScriptCommand::kShortestFrame ||
                c.seconds > ScriptCommand::kLongestFrame)
                Fail("bad frame length '" + std::string(args_[1].text) + "' (expected seconds, 0.001 to 1)");
            return;
        }
        // Commands that are a single word. They are tried last, so a word that matches none of
        // them is unknown altogether.
        struct Bare {
            const char* word;
            ScriptOp op;
        };
        static constexpr Bare bare[] = {{"swing", ScriptOp::Swing},       {"connect", ScriptOp::Connect},
                                        {"disconnect", ScriptOp::Disconnect}, {"pause", ScriptOp::Pause},
                                        {"quit", ScriptOp::Quit}};
        for (const auto& b : bare)
            if (cmd == b.word) {
                if (args_.size() > 1) Fail("'" + cmd + "' takes nothing after it");
                c.op = b.op;
                return;
            }
        Fail("unknown command '" + cmd + "'");
    }

    // Picks the wait by its second word. A `within` has already been taken off args_, so the
    // counts here do not include it.
    void ParseWait(ScriptCommand& c) {
        if (args_.size() < 2) Fail("expected 'wait menu|closed|log|speech|scene|mode|enemy|frames ...'");
        std::string_view what = args_[1].text;
        // For waits on a single name. The name is one token, so a name with a space in it fails
        // the count.
        auto one = [&](ScriptOp op, const char* usage) {
            Arity(2, 2, usage);
            c.op = op;
            c.name = std::string(args_[2].text);
        };
        if (what == "menu") return one(ScriptOp::WaitMenu, "wait menu NAME");
        if (what == "closed") return one(ScriptOp::WaitClosed, "wait closed NAME");
        if (what == "scene") return one(ScriptOp::WaitScene, "wait scene NAME");
        if (what == "mode") {
            // Checks the word count and fills c.name first, as the test below reads it. The
            // comparison is exact, so "main" is refused.
            one(ScriptOp::WaitMode, "wait mode NAME");
            if (c.name != "None" && c.name != "Splash" && c.name != "ModeSelect" && c.name != "Main")
                Fail("unknown mode '" + c.name + "' (expected None, Splash, ModeSelect or Main)");
            return;
        }
        if (what == "log" || what == "speech") {
            if (args_.size() < 3) Fail(std::string("expected 'wait ") + std::string(what) + " TEXT'");
            // The text as written, inner spacing kept, up to a closing `within`.
            std::size_t from = args_[2].end - args_[2].text.size();
            // Offsets into the line keep the spacing that tokens lose. In "wait log Round  1
            // within 5" the text runs from offset 9 to 17, giving "Round  1" with both its spaces.
            std::size_t to = args_.back().end;
            c.op = what == "log" ? ScriptOp::WaitLog : ScriptOp::WaitSpeech;
            c.name = std::string(line_.substr(from, to - from));
            return;
        }
        if (what == "enemy") {
            Arity(1, 1, "wait enemy");
            c.op = ScriptOp::WaitEnemy;
            return;
        }
        if (what == "frames") {
            Arity(2, 2, "wait frames N");
            c.op = ScriptOp::WaitFrames;
            c.count = Integer(2, "frame count", 0);
            return;
        }
        Fail("unknown wait '" + std::string(what) + "' (expected menu, closed, log, speech, scene, mode, enemy or frames)");
    }

    // A view into the text given to Script::Parse, as are the tokens, so a LineParser must not
    // outlive that text. What goes into the command is copied into its own strings.
    std::string_view line_;
    std::vector<Token> tokens_;
    // The words from the command word up to any `within`; the helpers' indexes count in this list,
    // with 0 as the command word.
    std::vector<Token> args_;
    std::string command_;
};

}  // namespace

// Throws at the first bad line, so a returned script has passed every check. The file name serves
// only for messages and is not opened here.
Script Script::Parse(std::string_view text, std::string_view file) {
    Script script;
    script.file_ = std::string(file);
    int lineNumber = 0;
    // Lines count from 1, so 0 can stand for "not paused".
    int pauseLine = 0;  // the line of a `pause` still waiting for its `resume`
    auto fail = [&](int line, const std::string& reason) {
        throw ScriptError(script.file_ + ":" + std::to_string(line) + ": " + reason);
    };
    while (!text.empty()) {
        ++lineNumber;
        auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Takes the newline off along with the line. A last line without one uses up the rest of
        // the text, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // A # starts a comment wherever it stands, even inside the text of a `wait log`; there is
        // no way to quote it.
        line = line.substr(0, line.find('#'));
        auto tokens = Split(line);
        if (tokens.empty()) continue;

        ScriptCommand command;
        try {
            command = LineParser(line, std::move(tokens)).Parse();
        } catch (const std::invalid_argument& e) {
            // Gives the bare reason its place, as in "file:12: unknown command 'jump'".
            fail(lineNumber, e.what());
        }
        // Set after the parse, since the assignment above replaces the whole command.
        command.line = lineNumber;

        // In the background no game time passes and no frame runs, so nothing can be waited for.
        if (pauseLine) {
            // Applies to the closing `resume` as well: "+2 resume 5" is refused, while an untimed
            // "touch 1" in between is accepted.
            if (command.timing != ScriptTime::None)
                fail(lineNumber, "no game time passes in the background: a command between 'pause' (line " +
                                     std::to_string(pauseLine) + ") and 'resume' cannot have a time");
            if (command.IsWait())
                fail(lineNumber, "nothing can be waited for in the background: 'pause' (line " +
                                     std::to_string(pauseLine) + ") has no 'resume' before this wait");
            if (command.op == ScriptOp::Pause) fail(lineNumber, "'pause' while already paused (line " + std::to_string(pauseLine) + ")");
        } else if (command.op == ScriptOp::Resume) {
            fail(lineNumber, "'resume' without a 'pause' before it");
        }
        // Updated after the checks, so a `pause` is not tested against itself and a `resume` still
        // sees the one it closes.
        if (command.op == ScriptOp::Pause) pauseLine = lineNumber;
        if (command.op == ScriptOp::Resume) pauseLine = 0;
        script.commands_.push_back(std::move(command));
    }
    // Blames the line of the open `pause`, not the last line of the script.
    if (pauseLine) fail(pauseLine, "'pause' has no 'resume' after it");
    return script;
}

// A file that cannot be read throws the same ScriptError as a bad line, but without a line number,
// so callers have one kind of failure to handle.
Script Script::Load(const std::string& file) {
    std::string problem;
    auto text = engine::InputFile::Read(file, engine::InputFile::kMaxScriptBytes, problem);
    if (!text) throw ScriptError(file + ": cannot read the script file: " + problem);
    return Parse(*text, file);
}

}  // namespace velkaro
