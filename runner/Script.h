#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/platform/Platform.h"

namespace velkaro {

// A line of a headless script that does not parse; what() reads "FILE:LINE: reason".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ScriptTime {
    None,   // the same frame as the previous command, right after it
    At,     // @T: at game time T
    After,  // +T: T seconds after the previous command ran
};

enum class ScriptOp {
    WaitMenu, WaitClosed, WaitLog, WaitScene, WaitMode, WaitEnemy, WaitSpeech, WaitFrames,
    Press, Key, KeyDown, KeyUp, Mouse, MouseButton, PadButton, Stick, Touch, Head, Gyro, Accel, Swing, Connect, Disconnect,
    PanelSuccess, PanelCancel, Suspend, Pause, Resume, Frame, Hitch, Quit,
};

struct ScriptCommand {
    static constexpr double kDefaultTimeout = 120.0;
    static constexpr double kLongestResume = 365.0 * 24 * 3600;  // a year in the background
    // The latest game time a script may name or wait for: a million seconds is some 60 million
    // frames, minutes of running; a larger time would keep the run going for good.
    static constexpr double kLongestGameTime = 1e6;
    // The frame lengths a run may have: shorter ones would take forever to reach any time, longer
    // ones skip whole moves of play.
    static constexpr double kShortestFrame = 0.001;
    static constexpr double kLongestFrame = 1.0;

    int line = 0;
    std::string text;  // the command as written, without time or comment; for messages
    ScriptTime timing = ScriptTime::None;
    double time = 0;
    ScriptOp op = ScriptOp::Quit;

    std::string name;     // menu, scene, mode or log text; the screen of a press
    std::string handler;  // the handler of a press
    engine::KeyCode key = engine::KeyCode::Escape;
    bool focusKey = true;           // keydown/keyup: `key` is the key's focus key (Left Ctrl has none)
    int code = 0;                   // keydown/keyup: the window's key code; a button's number
    bool down = false;              // a button's way
    int count = 0;                  // touch fingers, frames, suspension code
    engine::Vector3 vector;         // head (yaw, pitch, roll), gyro, accel; mouse (dx, dy); stick (x, y)
    double seconds = 0;             // resume; the frame length of frame and hitch
    double timeout = kDefaultTimeout;  // waits

    bool IsWait() const { return op <= ScriptOp::WaitFrames; }
};

// A parsed headless script: one command a line, `#` comments, blank lines skipped.
class Script {
public:
    // Throws ScriptError naming `file` and the line of the first line that does not parse.
    static Script Parse(std::string_view text, std::string_view file);
    // Reads and parses a file; a file that cannot be read is a ScriptError too.
    static Script Load(const std::string& file);

    const std::string& File() const { return file_; }
    const std::vector<ScriptCommand>& Commands() const { return commands_; }

private:
    std::string file_;
    std::vector<ScriptCommand> commands_;
};

}  // namespace velkaro
