// The built-in player without sight: it knows the screens only by what the game says as they open
// and as the focus moves, and works them with the focus keys.
#include <cctype>
#include <charconv>
#include <string_view>

#include "players/Autoplayer.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/wearable/ScriptedHead.h"
#include "engine/scene/World.h"

namespace velkaro {
namespace {

constexpr double kWordsReadTime = 0.6;     // from a screen's words to the first key
constexpr double kFocusKeyGap = 0.1;       // between two focus keys: the focused button is heard in between
constexpr int kMostFocusMoves = 16;         // a button not met in this many moves is not on the screen
constexpr double kTipAskAgain = 2.5;     // a tip not followed by other words asks again
// Each of the three answers twice: a duck tried while the head is still bent from one just before
// does nothing, and the lesson waits for the tip's answer however long it takes.
constexpr int kTipAskings = 6;
constexpr double kStartSwingRepeat = 1.5;

constexpr std::string_view kContinueEnds = " to continue";

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// "Score: 450" within a text: the level's score as the outcome screen says it.
std::int64_t SaidScore(std::string_view text) {
    auto at = text.find("Score: ");
    if (at == std::string_view::npos) return 0;
    std::int64_t score = 0;
    std::from_chars(text.data() + at + 7, text.data() + text.size(), score);
    return score;
}

}  // namespace

void Autoplayer::HearScreen(Heard screen, const std::string& wanted, double now) {
    heard_ = screen;
    wanted_ = wanted;
    wantedFrom_ = now + (human_ ? human_->Reaction() : 0) + kWordsReadTime;
    tabs_ = 0;
    tipHeardAt_ = -1;
}

void Autoplayer::HearSpeech(std::string_view text, double now) {
    // The focused button: "Play, button, 1 of 3", or "Ronin Mode, button, unavailable, 5 of 6".
    if (auto at = text.find(", button"); at != std::string_view::npos) {
        focusLabel_ = text.substr(0, at);
        focusUsable_ = !Has(text.substr(at), "unavailable");
        return;
    }
    if (text.starts_with("Pressed ") || Has(text, " is unavailable")) return;

    if (Has(text, "Choose your wearable")) {
        panelHeardAt_ = now;
    } else if (Has(text, "Press Enter to play") || Has(text, "Press A to play")) {
        HearScreen(Heard::Start, "Play", now);
    } else if (text.starts_with("Choose a mode")) {
        HearScreen(Heard::ModeSelect, levels_ == 0 ? "New Game" : "Adventure", now);
    } else if (text.starts_with("How to play")) {
        HearScreen(Heard::Rules, "Continue", now);
    } else if (text.starts_with("Calibration complete")) {
        HearScreen(Heard::SwingToStart, {}, now);
    } else if (text.starts_with("Calibrating")) {
        HearScreen(Heard::Calibrating, {}, now);
        calibrateAt_ = now;
    } else if (text.starts_with("Calibration.")) {
        Forget();
        HearScreen(Heard::Calibration, "Calibrate", now);
    } else if (text.starts_with("Press ") && Has(text, " to continue")) {
        // The lesson's prompt lies over play: the fight goes on under it.
        // Named for the input in hand: "Tap anywhere", "Click anywhere", "Press A", ...
        wanted_ = kContinueEnds;
        wantedFrom_ = now + kWordsReadTime;
        tabs_ = 0;
    } else if (text.starts_with("Level Complete")) {
        Forget();
        ++levels_;
        score_ += SaidScore(text);
        HearScreen(Heard::LevelEnd, "Next Level", now);
    } else if (text.starts_with("Victory")) {
        Forget();
        ++levels_;
        score_ += SaidScore(text);
        HearScreen(Heard::Winner, {}, now);
        won_ = true;
        wonAt_ = now;
    } else if (text.starts_with("You have fallen")) {
        Forget();
        ++deaths_;
        HearScreen(Heard::Died, "Try Again", now);
    } else if (Has(text, "Keys: T time left")) {
        // Where the end of the calibration is not said, the round's beginning is.
        if (heard_ == Heard::SwingToStart || heard_ == Heard::Calibrating) heard_ = Heard::Play;
    } else if (heard_ == Heard::Play && TipAsks(text) >= 0) {
        // A lesson's tip: it asks for a cut, a duck or a block.
        tipHeard_ = text;
        tipHeardAt_ = -1;
        tipTries_ = 0;
        tipActionAt_ = -1;
        tipHeardAt_ = now;
    } else {
        // The lesson's other words end a tip's asking; the round's own (a countdown, the hearts
        // left, the level begun, said after a line they had waited for) do not.
        // A lesson's words for the level have no time limit to end on.
        bool round = (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) || text.ends_with(" left") ||
                     text.ends_with(" seconds.") || text.ends_with(" hearts.") || text.ends_with(" heart.");
        if (tipHeardAt_ >= 0 && !round) tipHeardAt_ = -1;
    }
}

void Autoplayer::ListenToScreens(double now) {
    if (won_) return;
    if (panelHeardAt_ >= 0 && now >= panelHeardAt_ + kWordsReadTime) {
        if (wearable_ && wearable_->PanelShown()) wearable_->ClosePanel(engine::ConnectionResult::Success);
        panelHeardAt_ = -1;
    }

    if (heard_ == Heard::Calibration || heard_ == Heard::Calibrating || heard_ == Heard::SwingToStart) {
        // Face the front and hold still: the head's direction now becomes the front of play.
        FaceFront();
        if (heard_ == Heard::Calibration && (yaw_ != 0 || pitch_ != 0)) return;
        bool asked = heard_ == Heard::SwingToStart || (heard_ == Heard::Calibrating && now > calibrateAt_ + 8);
        if (asked && now >= lastSwing_ + kStartSwingRepeat) Swing(now);
    }

    if (tipHeardAt_ >= 0 && heard_ == Heard::Play && tipTries_ < kTipAskings) {
        Lesson(now, tipHeard_);
        // Lesson asks again after its own pause; it is told apart from a new tip by its tries.
        if (tipActionAt_ > now + kTipAskAgain - 0.01) ++tipTries_;
    }

    if (wanted_.empty() || now + 1e-9 < wantedFrom_ || now + 1e-9 < nextKeyAt_) return;
    nextKeyAt_ = now + kFocusKeyGap;
    const bool heardWanted = focusLabel_ == wanted_ || (wanted_ == kContinueEnds && focusLabel_.ends_with(kContinueEnds));
    if (heardWanted && focusUsable_) {
        FocusKey(engine::KeyCode::Return);
        wanted_.clear();
        // The next level begins at once, with its lesson or its first foe.
        if (heard_ == Heard::LevelEnd) heard_ = Heard::Play;
        return;
    }
    if (++tabs_ > kMostFocusMoves) {
        wanted_.clear();
        return;
    }
    FocusKey(engine::KeyCode::Tab);
}

}  // namespace velkaro
