#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "menus/ScreenTexts.h"

namespace engine {
class AudioSource;
class Platform;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace velkaro {

class Adjustable;
class MenuBase;

// Speaks the screens for a player who cannot see them, and lets the keyboard or a controller
// work them. As a screen opens it says its title and its point (the texts in ScreenTexts), then
// the focused button. Tab, Down and Right move the focus through the top screen's buttons in
// order, Shift-Tab, Up and Left back; Return or Space presses. Every press, however it came, is
// said; on a button with a value (a setting), Left and Right lower and raise it instead. The values
// a screen watches are said when they change, and its keys say what they ask for; these make way
// for a lesson line (they wait for it to end, and one it begins over is cut off and said again
// after it). An overlay named in the texts speaks and takes the focus as a screen does while it is
// shown; the wearable's connection panel says its line as it shows. The repeat key (R, or the one
// the latest screen names: in play R recentres) says the last lesson line or announcement again,
// whichever came last; a letter or digit no screen takes says which keys work.
class ScreenReader : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Says `text` at the start of the next screen's words, or alone if none opens within a second.
    void Prelude(std::string text);

    // The button the focus is on, or nullptr.
    engine::Button* Focused() const { return focused_.Get(); }
    // "Play, button, 1 of 3" or "Ronin Mode, button, unavailable, 3 of 4".
    static std::string DescribeButton(const engine::Button& button, int index, int count);
    // The buttons the focus keys reach on `screen`, in its order: shown ones, usable or not.
    static std::vector<engine::Button*> FocusOrder(const engine::GameObject& screen);

    static void Describe(engine::Fields<ScreenReader>& f);

private:
    // What a watched value was last read from. While the world's hierarchy, the open screens and
    // the texts file stand as they were then, and each of these texts still says the same, it
    // reads the same again.
    struct Source {
        std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> at{~std::uint64_t{0}, 0, 0};
        std::vector<std::pair<engine::Handle<const engine::Text>, std::string>> texts;
    };
    struct Open {
        engine::Handle<engine::GameObject> object;
        std::string name;  // the screen's class, or the overlay's object name
        bool overlay = false;
        std::uint64_t frame = 0;
        bool announced = false;
        std::vector<std::string> watched;  // each watch's last value
        std::vector<Source> sources;       // where each was read from
        engine::Handle<engine::Button> lastFocus;  // where the focus was when another screen took it
        // Its texts, found again only when the texts file is read again, and their keys in order.
        mutable const ScreenTexts::Screen* entry = nullptr;
        mutable std::uint64_t entryOf = ~std::uint64_t{0};  // the load it was found in
        mutable std::vector<std::pair<engine::KeyCode, const std::string*>> keys;
    };
    struct Held {
        std::string text;
        bool interrupt = false;
        const void* source = nullptr;  // a watched value: only its latest is kept
        // The screen that said it, when one did: gone, what it held goes unsaid.
        engine::Handle<engine::GameObject> screen;
        bool ofScreen = false;
    };

    void OnScreenOpened(MenuBase* screen);
    void OnClicked(engine::Button* button);
    // Says what was pressed, unless the press said something itself.
    void SayPressed();
    // What the button shows, or its object's name as words when it shows nothing.
    static std::string Label(const engine::Button& button);
    const ScreenTexts::Screen* Entry(const Open& o) const;
    // Return or Space (`enter` for Return) on the focus.
    void Press(bool enter);
    const ScreenTexts& Texts() const;
    void Say(const std::string& text, bool interrupt);
    // Says it, and should a lesson line begin while it is being said, cuts it off and says it
    // again once the line has ended.
    void SayYielding(Held said, bool lessonPlaying);
    // Says the answer to a key of `screen`'s at once, a lesson line playing turned down under it;
    // one that a line begins over yields to it.
    void Answer(const std::string& text, engine::GameObject* screen);
    // Turns the lesson line playing down until what is being said has been said.
    void DuckLine();
    void UnduckLineWhenSaid();
    // Says it now (yielding), or once no lesson line plays.
    void SayWhenQuiet(const std::string& text, bool interrupt, const void* source = nullptr,
                      engine::GameObject* screen = nullptr);
    // What a screen or a moment announced: the repeat key says it again.
    void Announced(const std::string& text);
    void Repeat();
    // The repeat key of the latest open screen that names one, else the texts' own.
    std::optional<engine::KeyCode> RepeatKey() const;
    // A yielding text being said when a lesson line begins is cut off and held.
    void YieldToLesson();
    bool LessonLinePlaying();
    // The lesson line playing now, if any.
    const engine::AudioSource* PlayingLine();
    // Notes when a line begins, for the repeat key.
    void TrackLine();
    // No lesson line plays, nor has one for the texts' AfterLine.
    bool Quiet();
    // The top screen the focus keys work, found again only when the hierarchy, the open screens or
    // the texts file change.
    const engine::GameObject* TopFocusable();
    const engine::GameObject* FindTopFocusable() const;
    static bool Shown(const Open& o);
    void WatchOverlays();
    // The hierarchy, the open screens and the texts file as they stand now.
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> Now() const;
    // Reads a watched value into `out`, keeping where it came from in `source`.
    void ReadWatched(Source& source, std::string& out, std::string_view text, const engine::GameObject& screen,
                     const ScreenTexts::ScreenFinder& finder);
    // The value would read as it did when `source` was kept.
    bool Unchanged(const Source& source) const;
    // The buttons the focus keys reach on `top`, counted again only when the hierarchy changes.
    int ButtonCount(const engine::GameObject& top);
    void MoveFocus(int step);
    // Says which keys work when a letter or digit no screen takes goes down.
    void AnswerOtherKeys(const engine::Platform& platform, std::optional<engine::KeyCode> repeat);
    // The focused button's value that Left and Right move, if it has one.
    Adjustable* FocusedAdjustable() const;
    void SetFocus(engine::Button* button);
    const engine::GameObject* OpenScreen(std::string_view className) const;

    std::vector<Open> open_;  // in the order they opened
    std::uint64_t openChanges_ = 0;  // counts every change to open_
    // The overlays' objects by World::Find, in the texts' order, found again only when the
    // hierarchy changes; and when the overlays were last looked at, since a look finds nothing
    // new while neither the hierarchy nor the open screens change.
    std::vector<engine::Handle<engine::GameObject>> overlayObjects_;
    std::tuple<std::uint64_t, std::uint64_t> overlaysFoundAt_{~std::uint64_t{0}, 0};
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> overlaysSeenAt_{~std::uint64_t{0}, 0, 0};
    engine::Handle<const engine::GameObject> top_;
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> topAt_{~std::uint64_t{0}, 0, 0};
    engine::Handle<const engine::GameObject> buttonsOf_;  // the screen whose buttons were counted
    std::uint64_t buttonsAt_ = 0;
    int buttons_ = 0;
    std::vector<const engine::Text*> read_;  // the texts a watched value was read from, for a moment
    engine::Handle<engine::GameObject> focusScreen_;
    engine::Handle<engine::GameObject> repeatOn_;  // Enter found nothing to press on it
    bool panelShown_ = false;
    bool panelSpoke_ = false;  // the panel closed on words of its own, still being said
    std::string ownSaid_;      // the last text this reader gave the speech device
    engine::Handle<engine::Button> focused_;
    std::vector<Held> held_;
    std::uint64_t clickedFrame_ = ~std::uint64_t{0};  // the frame of the last press
    std::string pressed_;          // "Pressed Play", until said
    std::uint64_t saidCount_ = 0;  // texts said, to tell whether a step of the frame said one
    std::string saidBeforePress_;  // what the speech device had last been given when it came
    std::optional<Held> yielding_;  // the last yielding text said, until another cuts it off
    // Gives its words' room back for the next held words.
    void DropYielding();
    std::string said_, fillWork_;  // a watched value's words, and their filling in
    std::string spareText_;         // room for held words
    bool yieldingOverLesson_ = false;  // a lesson line was already playing as it was said
    double lineSeenAt_ = -1e9;  // when a lesson line was last seen playing
    // The last lesson line heard, and when it began; the last announcement, and when.
    engine::Handle<engine::AudioSource> lastLine_;
    const engine::AudioClip* lastLineClip_ = nullptr;
    bool lineWasPlaying_ = false;
    double lineBegunAt_ = -1e9;
    std::string lastAnnouncement_;
    double announcedAt_ = -1e9;
    // The line turned down under an answer, and its volume before.
    engine::Handle<engine::AudioSource> ducked_;
    float duckedFrom_ = 1;
    // The world's sources, found again only when its objects change, so that listening for a
    // lesson line every frame neither allocates nor searches.
    std::vector<engine::Handle<engine::AudioSource>> sources_;
    std::pair<std::uint64_t, std::size_t> sourcesAt_{~std::uint64_t{0}, 0};
    std::string prelude_;
    double preludeUntil_ = 0;
    std::string scratch_;  // a watched value, kept between frames so that reading it allocates nothing
    mutable const ScreenTexts* texts_ = nullptr;
};

}  // namespace velkaro
