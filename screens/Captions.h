#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace velkaro {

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

    std::string lesson_;
    double lessonUntil_ = -1;
    std::string shown_;
};

}  // namespace velkaro
