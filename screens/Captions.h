#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace velkaro {

class ScreenReader;

// What is being said, shown as text over every screen for players who cannot hear well: the
// lesson line that plays, or the spoken announcement while it is said. Off with the "CaptionsOn"
// setting.
class Captions : public engine::Component {
public:
    static inline engine::Handle<Captions> Instance;

    // The lines' texts by clip name, from the voice folder's VoiceLines.json. Returns the problems
    // found, each naming the file as `display` (its name when empty); a missing file is none
    // (there are no lines to caption).
    static std::vector<std::string> LoadTexts(const std::filesystem::path& file, const std::string& display = {});
    // The lesson line `clip` plays for `seconds` of game time from now.
    static void ShowLine(const std::string& clip, float seconds);

    engine::Handle<engine::GameObject> panel;  // shown behind the text while there is one
    engine::Handle<engine::Text> line;

    // What is shown now; empty when nothing is.
    const std::string& Shown() const { return shown_; }

    void Awake() override;
    void Update() override;

    static void Describe(engine::Fields<Captions>& f);

private:
    static std::map<std::string, std::string, std::less<>>& Texts();

    // Moves the panel to the top while the focused button lies under its place at the bottom.
    void KeepClearOfFocus();

    // The panel's place as the template gives it: anchors' and offsets' heights.
    struct Place {
        float anchorMin, anchorMax, offsetMin, offsetMax;
    };
    std::optional<Place> bottom_;
    engine::Handle<engine::Button> focusSeen_;
    engine::Handle<ScreenReader> reader_;
    bool placedForFocus_ = false;
    std::string lesson_;
    double lessonUntil_ = -1;
    std::string shown_;
};

}  // namespace velkaro
