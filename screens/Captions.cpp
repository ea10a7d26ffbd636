/*
 * Picks one caption per frame and touches the label and panel only when it changes. LoadTexts
 * fills a static table, ShowLine copies a clip's text from it to the live instance with an end
 * time, and Update chooses between that line and the speech device's announcement, which wins
 * while it is being said. Texts can be loaded before an instance exists, but a ShowLine call
 * without one is dropped.
 */
#include "screens/Captions.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "core/PlayerSettings.h"
#include "engine/data/DataFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/World.h"
#include "engine/Services.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Text.h"

namespace velkaro {

std::map<std::string, std::string, std::less<>>& Captions::Texts() {
    static std::map<std::string, std::string, std::less<>> texts;
    return texts;
}

std::vector<std::string> Captions::LoadTexts(const std::filesystem::path& file, const std::string& shownAs) {
    // Cleared before the file is looked for, so a missing or unreadable file leaves no lines from
    // an earlier load.
    Texts().clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::string problem;
    const std::string display = shownAs.empty() ? file.filename().string() : shownAs;
    auto json = engine::datafile::ReadJson(file, display, problem);
    if (!json) return {problem};
    if (!json->is_object()) return {display + ": the voice lines are an object of clip names and their texts"};
    std::vector<std::string> problems;
    for (auto& [clip, text] : json->items()) {
        // A bad entry is reported and skipped, and the others still load.
        if (!text.is_string()) {
            problems.push_back(display + ": the text of \"" + clip + "\" is not text");
            continue;
        }
        Texts()[clip] = text.get<std::string>();
    }
    return problems;
}

void Captions::ShowLine(const std::string& clip, float seconds) {
    Captions* c = Instance.Get();
    if (!c) return;
    auto found = Texts().find(clip);
    if (found == Texts().end()) return;
    c->lesson_ = found->second;
    // The end is on the same unscaled clock that Update reads: a 2.5 second line started at 10
    // shows until 12.5. A later line replaces this one.
    c->lessonUntil_ = c->GetWorld().UnscaledTime() + seconds;
}

void Captions::Describe(engine::Fields<Captions>& f) {
    f.Field("panel", &Captions::panel);
    f.Field("line", &Captions::line);
}

void Captions::Awake() {
    if (!engine::ClaimSingleInstance(Instance, *this)) return;
    if (auto* p = panel.Get()) p->SetActive(false);
}

void Captions::Update() {
    // Stays empty while the setting is off, so turning captions off also clears one that is
    // already up.
    std::string_view now;
    if (PlayerSettings::Get("CaptionsOn")) {
        const auto& speech = GetWorld().GetServices().speech;
        if (speech && speech->IsSpeaking() && !speech->LastSaid().empty()) now = speech->LastSaid();
        else if (GetWorld().UnscaledTime() < lessonUntil_) now = lesson_;
    }
    if (now == shown_) return;
    shown_ = std::string(now);
    if (auto* t = line.Get()) t->text = shown_;
    if (auto* p = panel.Get()) p->SetActive(!shown_.empty());
}

}  // namespace velkaro
