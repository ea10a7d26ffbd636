/*
 * Each frame one string is chosen, the speech device's last announcement while it speaks,
 * otherwise the lesson line whose time has not run out, and the panel is touched only when that
 * string differs from the one shown. LoadTexts fills a table shared by the whole class; ShowLine
 * looks a clip up there and leaves its text and end time with the one claimed instance for Update
 * to find. Until Awake has claimed Instance, ShowLine does nothing. While a caption shows, its
 * panel also gives way to the focused button.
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
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "menus/ScreenReader.h"

namespace velkaro {

// Built on first use and kept for the run, so lines can be loaded before a Captions object exists.
std::map<std::string, std::string, std::less<>>& Captions::Texts() {
    static std::map<std::string, std::string, std::less<>> texts;
    return texts;
}

std::vector<std::string> Captions::LoadTexts(const std::filesystem::path& file, const std::string& shownAs) {
    // Emptied before anything can fail, so a missing or broken file leaves no lines from an
    // earlier load.
    Texts().clear();
    std::error_code ec;
    const std::string display = shownAs.empty() ? file.filename().string() : shownAs;
    // None is no captions; one the system cannot even look at (a loop of links) is a fault.
    if (!std::filesystem::exists(file, ec))
        return ec && ec != std::errc::no_such_file_or_directory ? std::vector<std::string>{display + ": " + ec.message()}
                                                                : std::vector<std::string>{};
    std::string problem;
    auto json = engine::datafile::ReadJson(file, display, problem);
    if (!json) return {problem};
    if (!json->is_object()) return {display + ": the voice lines are an object of clip names and their texts"};
    std::vector<std::string> problems;
    for (auto& [clip, text] : json->items()) {
        // One bad entry costs only its own caption; the rest still load.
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
    // Measured on the clock Update reads: 2.5 seconds asked for at 10.0 lasts until 12.5. A later
    // line replaces this one at once.
    c->lessonUntil_ = c->GetWorld().UnscaledTime() + seconds;
}

void Captions::Describe(engine::Fields<Captions>& f) {
    f.Field("panel", &Captions::panel);
    f.Field("line", &Captions::line);
}

void Captions::Awake() {
    if (!engine::ClaimSingleInstance(Instance, *this)) return;
    if (auto* p = panel.Get()) p->SetActive(false);
    // Room for any line said, so that a caption changing in play takes nothing from the heap.
    constexpr std::size_t kRoom = 512;
    shown_.reserve(kRoom);
    lesson_.reserve(kRoom);
    if (auto* t = line.Get()) t->text.reserve(kRoom);
}

void Captions::Update() {
    // Stays empty with captions off or nothing said, which hides the panel below; switching the
    // setting off thus clears a line midway.
    std::string_view now;
    if (PlayerSettings::Get("CaptionsOn")) {
        const auto& speech = GetWorld().GetServices().speech;
        if (speech && speech->IsSpeaking() && !speech->LastSaid().empty()) now = speech->LastSaid();
        else if (GetWorld().UnscaledTime() < lessonUntil_) now = lesson_;
    }
    if (now != shown_) {
        shown_.assign(now);
        if (auto* t = line.Get()) t->text = shown_;
        if (auto* p = panel.Get()) p->SetActive(!shown_.empty());
    }
    // Called even when the text is unchanged, since the focus can move under a standing caption.
    if (!shown_.empty()) KeepClearOfFocus();
}

namespace {

// Edges that merely touch do not count: heights 0 to 100 and 100 to 150 do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void Captions::KeepClearOfFocus() {
    engine::GameObject* p = panel.Get();
    engine::LayoutRect* rect = p ? p->GetComponent<engine::LayoutRect>() : nullptr;
    if (!rect) return;
    // Looked for once: a search every frame a caption shows would allocate.
    if (!reader_) reader_ = GetWorld().FindObjectOfType<ScreenReader>();
    engine::Button* focused = reader_ ? reader_->Focused() : nullptr;
    // The flag lets the first call through even with no focus, when the empty handle would already
    // match.
    if (placedForFocus_ && focusSeen_.Raw() == focused) return;
    placedForFocus_ = true;
    focusSeen_ = focused;
    // Taken once, before the first move; taken later it could record the top place as the bottom
    // one.
    if (!bottom_) bottom_ = Place{rect->anchorMin.y, rect->anchorMax.y, rect->offsetMin.y, rect->offsetMax.y};
    // At the bottom, unless the focused button lies under it there: then as far from the top.
    rect->anchorMin.y = bottom_->anchorMin;
    rect->anchorMax.y = bottom_->anchorMax;
    rect->offsetMin.y = bottom_->offsetMin;
    rect->offsetMax.y = bottom_->offsetMax;
    if (!focused || !Overlap(engine::ScreenLayout::RectOf(*p), engine::ScreenLayout::RectOf(focused->Object()))) return;
    // Mirrored, with minimum and maximum trading places so the height is kept: anchors 0 and 0
    // with offsets 20 and 80 become anchors 1 and 1 with offsets -80 and -20.
    rect->anchorMin.y = 1 - bottom_->anchorMax;
    rect->anchorMax.y = 1 - bottom_->anchorMin;
    rect->offsetMin.y = -bottom_->offsetMax;
    rect->offsetMax.y = -bottom_->offsetMin;
}

}  // namespace velkaro
