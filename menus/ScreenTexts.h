#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace velkaro {

// What the screens say aloud, read from "speech/Screens.json" in the content folder: for each
// screen class the words said as it opens, whether focus keys reach its buttons, the labels whose
// changes are said, and a few lines said at moments that have no screen of their own.
//
// In a text, {Name} is the visible text under the screen's object named Name (nothing while that
// object is hidden), {Screen/Name} the same on another open screen, and {?Name:words} says the
// words only while Name is shown, {!Name:words} only while it is not; {#Name} is how many of
// Name's children are shown, in words, and {#Name|one|many} adds the noun for that many.
class ScreenTexts {
public:
    // A value on a screen that is said when it changes.
    struct Watch {
        std::string of;      // the value, a text with placeholders ({#Name} in digits)
        std::string say;     // said when `of` changes
        int below = -1;      // said only while the value is a number above 0 and no higher than this (-1: always)
        bool falls = false;  // said only when the value is a number lower than before
        bool hold = false;   // waits until no lesson line is playing
        std::string when;    // said only while the value holds this text (empty: always)
        std::string unless;  // not said while the value holds this text (empty: no such text)
    };
    struct Screen {
        std::string say;
        std::string title;       // said before the focused button when the player comes back to it
        bool focus = true;       // the focus keys reach its buttons
        bool interrupt = true;   // its words cut off what is being said (false: they wait their turn)
        bool hold = false;       // its opening words, cut off by a lesson line, are said again after it
        std::vector<std::string> start;  // objects whose button the focus starts on, the first usable one
                                         // (none: the first usable button)
        std::vector<Watch> watch;
        std::map<engine::KeyCode, std::string> keys;  // said when the key goes down while it is open
        // The key that says the last line or announcement again while this screen is the latest
        // open (none: the file's own).
        std::optional<engine::KeyCode> repeat;
    };

    // Empty texts when the file is absent; one line per fault in Problems().
    static ScreenTexts Load(const std::filesystem::path& assetsFolder);
    // The texts of the folder the game reads, loaded once per folder.
    static const ScreenTexts& For(const std::filesystem::path& assetsFolder);
    // Reads the folder's texts again, for a boot that checks them; For then gives these.
    static const ScreenTexts& Reload(const std::filesystem::path& assetsFolder);

    const Screen* Find(std::string_view screenClass) const;
    // Different for every load: what keeps pointers into the texts finds them again when it changes,
    // since a reload replaces them in place.
    std::uint64_t LoadNumber() const { return loadNumber_; }
    // Objects that are not screens but speak as one while they are shown (and their canvas is on),
    // by their names: an overlay drawn over everything.
    const std::map<std::string, Screen, std::less<>>& Overlays() const { return overlays_; }
    // The line said at a moment named `name`, or empty.
    std::string Line(std::string_view name) const;
    // A clip whose name begins with one of these is a lesson line: what would talk over it waits.
    const std::vector<std::string>& QuietFor() const { return quietFor_; }
    // How long after a lesson line what waited for it waits still, so that a screen the line
    // leads to speaks first.
    double AfterLine() const { return afterLine_; }
    // The share of its volume a lesson line keeps while an answer to the player's key is said
    // over it.
    float LineUnderAnswers() const { return lineUnderAnswers_; }
    // The key that says the last lesson line or announcement again, where no screen names its own.
    std::optional<engine::KeyCode> Repeat() const { return repeat_; }

    // Faults of the file, each of `screens` or `lines` it leaves out, and each object a text names
    // that the screen's template (under `assetsFolder`, when given) does not hold.
    std::vector<std::string> Check(const std::vector<std::string>& screens, const std::vector<std::string>& lines,
                                   const std::filesystem::path& assetsFolder = {}) const;
    const std::vector<std::string>& Problems() const { return problems_; }

    // Fills a text's placeholders from `screen`'s objects; `otherScreen` finds an open screen by class.
    using ScreenFinder = std::function<const engine::GameObject*(std::string_view className)>;
    static std::string Fill(std::string_view text, const engine::GameObject& screen, const ScreenFinder& otherScreen,
                            bool digits = false);
    // Fill, into `out`, with `work` for the placeholders filled in: both keep their room for the next.
    static void Fill(std::string& out, std::string& work, std::string_view text, const engine::GameObject& screen,
                     const ScreenFinder& otherScreen, bool digits = false);
    // Fill, into `out` (cleared first). With `read`, the shown texts it read are added there, in
    // order: while the objects' hierarchy stands still and none of those texts changes, filling
    // the same text again gives the same words.
    static void FillInto(std::string& out, std::string_view text, const engine::GameObject& screen,
                         const ScreenFinder& otherScreen, bool digits = false,
                         std::vector<const engine::Text*>* read = nullptr);
    // The visible texts under `object`, each line a sentence.
    static std::string VisibleText(const engine::GameObject& object);
    // "no", "one" ... "twenty", then digits.
    static std::string NumberWords(int n);
    static const engine::GameObject* FindNamed(const engine::GameObject& root, std::string_view name);

    static constexpr const char* kFile = "speech/Screens.json";

private:
    std::uint64_t loadNumber_ = 0;
    std::string fileName_;
    std::map<std::string, Screen, std::less<>> screens_;
    std::map<std::string, Screen, std::less<>> overlays_;
    std::map<std::string, std::string, std::less<>> lines_;
    std::vector<std::string> quietFor_;
    double afterLine_ = 0;
    float lineUnderAnswers_ = 1;
    std::optional<engine::KeyCode> repeat_;
    std::vector<std::string> problems_;
};

}  // namespace velkaro
