#include "menus/ScreenReader.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/Services.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/platform/ControlWords.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/wearable/ConnectionPanel.h"
#include "menus/Adjustable.h"
#include "menus/MenuBase.h"
#include "menus/ScreenTexts.h"

namespace velkaro {

namespace {

using engine::KeyCode;

bool AnyKeyDown(const engine::Platform& platform, std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (platform.KeyDown(k)) return true;
    return false;
}

void CollectButtons(const engine::GameObject& object, std::vector<engine::Button*>* out, int& count) {
    if (!object.ActiveInHierarchy()) return;
    bool button = false;
    for (auto& component : object.Components())
        if (auto* b = dynamic_cast<engine::Button*>(component.get()); b && b->IsActiveAndEnabled()) {
            button = true;
            ++count;
            if (out) out->push_back(b);
        }
    // A button within a button (a locked mode's lock, there to be clicked) is read out with the one
    // it lies in: a stop of its own, it would be heard as the same button twice.
    if (button) return;
    for (auto* child : object.Children()) CollectButtons(*child, out, count);
}

// "RetryButton" reads "Retry", "CloseButton" "Close": the name of a button that
// shows no label.
std::string NameAsWords(std::string name) {
    // The length test keeps an object named exactly "Button" from ending up with an empty name.
    if (name.size() > 6 && name.ends_with("Button")) name.resize(name.size() - 6);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A space goes in where a capital follows a lower-case letter: "MainMenu" reads "Main
        // Menu", while "OKButton" loses its ending and stays "OK".
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += name[i];
    }
    return out;
}

}  // namespace

void ScreenReader::Describe(engine::Fields<ScreenReader>&) {}

void ScreenReader::Awake() {
    // Room for the sounds of a fight's objects and for what is said in it, so that listing and
    // saying them in play cost nothing.
    sources_.reserve(256);
    held_.reserve(8);
    for (std::string* room : {&said_, &fillWork_, &spareText_}) room->reserve(256);
    MenuBase::Opened.Add(this, &ScreenReader::OnScreenOpened);
    engine::Button::Clicked.Add(this, &ScreenReader::OnClicked);
}

void ScreenReader::OnDestroy() {
    MenuBase::Opened.Remove(this, &ScreenReader::OnScreenOpened);
    engine::Button::Clicked.Remove(this, &ScreenReader::OnClicked);
    // Clears the flag on the button that had the focus, which may outlive this reader.
    SetFocus(nullptr);
}

const ScreenTexts& ScreenReader::Texts() const {
    if (!texts_) texts_ = &ScreenTexts::For(engine::Resources::Library().AssetsFolder());
    return *texts_;
}

void ScreenReader::OnScreenOpened(MenuBase* screen) {
    engine::GameObject* object = &screen->Object();
    // A kept screen that is shown again moves to the end as a fresh entry, so it counts as the
    // newest, is announced again and drops its old watched values.
    std::erase_if(open_, [object](const Open& o) { return o.object.Raw() == object; });
    ++openChanges_;
    Open o;
    o.object = object;
    o.name = screen->ClassName();
    // Opened between frames (as a scene loads), its first frame is the next one.
    o.frame = GetWorld().InFrame() ? GetWorld().FrameCount() : GetWorld().NextFrameNumber();
    open_.push_back(std::move(o));
}

bool ScreenReader::Shown(const Open& o) {
    const engine::GameObject* object = o.object.Get();
    // An object waiting to be destroyed already counts as gone.
    if (!object || object->PendingDestroy() || !object->ActiveInHierarchy()) return false;
    if (!o.overlay) return true;
    const engine::Canvas* canvas = object->GetComponent<engine::Canvas>();
    // An overlay can be hidden by disabling its canvas while its object stays active; one without
    // a canvas shows whenever it is active.
    return !canvas || canvas->Enabled();
}

// Lists overlays that have come into view. The first test skips all the work while nothing has
// moved; the second repeats the lookup by name just when the hierarchy or the texts have changed,
// not when open_ has.
void ScreenReader::WatchOverlays() {
    const ScreenTexts& texts = Texts();
    const std::uint64_t changes = GetWorld().HierarchyChanges();
    if (overlaysSeenAt_ == std::tuple{changes, openChanges_, texts.LoadNumber()}) return;
    if (overlaysFoundAt_ != std::tuple{changes, texts.LoadNumber()}) {
        overlaysFoundAt_ = {changes, texts.LoadNumber()};
        overlayObjects_.clear();
        for (const auto& overlay : texts.Overlays()) overlayObjects_.emplace_back(GetWorld().Find(overlay.first));
    }
    // overlayObjects_ was filled by walking the same map, so this iterator keeps step with the
    // loop. It has to advance even when an overlay's object was not found.
    auto found = overlayObjects_.begin();
    for (const auto& [name, entry] : texts.Overlays()) {
        engine::GameObject* object = (found++)->Get();
        if (!object) continue;
        bool listed =
            std::any_of(open_.begin(), open_.end(), [object](const Open& o) { return o.object.Raw() == object; });
        if (listed) continue;
        Open o;
        o.object = object;
        o.name = name;
        o.overlay = true;
        if (!Shown(o)) continue;
        // Shown by an earlier step of this frame or before it: said now.
        o.frame = 0;
        open_.push_back(std::move(o));
        ++openChanges_;
    }
    // Stamped after the loop, because the loop may raise openChanges_ itself; an earlier stamp
    // would be out of date at the next call.
    overlaysSeenAt_ = {changes, openChanges_, texts.LoadNumber()};
}

std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> ScreenReader::Now() const {
    return {GetWorld().HierarchyChanges(), openChanges_, Texts().LoadNumber()};
}

// Fills out from the pattern and records which Text objects were read and what they said, so that
// Unchanged can spare the next fill.
void ScreenReader::ReadWatched(Source& source, std::string& out, std::string_view text,
                               const engine::GameObject& screen, const ScreenTexts::ScreenFinder& finder) {
    read_.clear();
    ScreenTexts::FillInto(out, text, screen, finder, true, &read_);
    source.at = Now();
    source.texts.resize(read_.size());
    for (std::size_t i = 0; i < read_.size(); ++i) {
        source.texts[i].first = read_[i];
        source.texts[i].second = read_[i]->text;
    }
}

// The counters are compared first because that is cheap. The texts are then compared one by one,
// since editing a text in place need not move a counter.
bool ScreenReader::Unchanged(const Source& source) const {
    if (source.at != Now()) return false;
    for (const auto& [handle, said] : source.texts) {
        const engine::Text* text = handle.Get();
        if (!text || text->text != said) return false;
    }
    return true;
}

int ScreenReader::ButtonCount(const engine::GameObject& top) {
    const std::uint64_t changes = GetWorld().HierarchyChanges();
    // Remembers the count for one screen at a time, until another is asked about or the hierarchy
    // changes.
    if (buttonsOf_.Get() != &top || buttonsAt_ != changes) {
        buttonsOf_ = &top;
        buttonsAt_ = changes;
        buttons_ = 0;
        CollectButtons(top, nullptr, buttons_);
    }
    return buttons_;
}

void ScreenReader::Say(const std::string& text, bool interrupt) {
    if (text.empty()) return;
    if (interrupt) DropYielding();
    ++saidCount_;
    const engine::Services& services = GetWorld().GetServices();
    if (!services.speech) return;
    // Words of the controls in hand, as bound now, wherever the text came from.
    if (text.find('[') == std::string::npos || !services.platform)
        services.speech->Speak(text, interrupt);
    else
        services.speech->Speak(engine::ControlWords::Fill(text, services.platform->Controls(), *services.platform), interrupt);
    ownSaid_ = services.speech->LastSaid();
}

void ScreenReader::DropYielding() {
    if (!yielding_) return;
    if (yielding_->text.capacity() > spareText_.capacity()) spareText_ = std::move(yielding_->text);
    yielding_.reset();
}

void ScreenReader::SayYielding(Held said, bool lessonPlaying) {
    if (said.text.empty()) return;
    // Say goes first: when it interrupts it clears yielding_, and would wipe out this line if it
    // were stored before.
    Say(said.text, said.interrupt);
    yielding_ = std::move(said);
    yieldingOverLesson_ = lessonPlaying;
}

void ScreenReader::YieldToLesson() {
    if (!yielding_) return;
    auto& speech = GetWorld().GetServices().speech;
    if (!speech || !speech->IsSpeaking()) return DropYielding();
    if (!LessonLinePlaying()) {
        yieldingOverLesson_ = false;
        return;
    }
    if (yieldingOverLesson_) return;  // said over a line that was already playing: the line began first
    speech->Stop();
    Held cut = std::move(*yielding_);
    yielding_.reset();
    if (cut.source) std::erase_if(held_, [&cut](const Held& h) { return h.source == cut.source; });
    held_.insert(held_.begin(), std::move(cut));
}

bool ScreenReader::LessonLinePlaying() {
    if (!PlayingLine()) return false;
    lineSeenAt_ = GetWorld().UnscaledTime();
    return true;
}

void ScreenReader::TrackLine() {
    const engine::AudioSource* source = PlayingLine();
    if (source && (!lineWasPlaying_ || lastLine_.Raw() != source || lastLineClip_ != source->Clip())) {
        lastLine_ = const_cast<engine::AudioSource*>(source);
        lastLineClip_ = source->Clip();
        lineBegunAt_ = GetWorld().UnscaledTime();
    }
    lineWasPlaying_ = source != nullptr;
}

const engine::AudioSource* ScreenReader::PlayingLine() {
    const auto& quiet = Texts().QuietFor();
    if (quiet.empty()) return nullptr;
    const engine::World& world = GetWorld();
    // Every object made counts as a tag change; one destroyed changes the count.
    if (world.TagChanges() != sourcesAt_.first || world.ObjectCount() != sourcesAt_.second) {
        sourcesAt_ = {world.TagChanges(), world.ObjectCount()};
        sources_.clear();
        world.ForEachObjectOfType<engine::AudioSource>([this](engine::AudioSource* source) { sources_.emplace_back(source); },
                                                      /*includeInactive=*/true);
    }
    for (const auto& handle : sources_) {
        const engine::AudioSource* source = handle.Get();
        const engine::AudioClip* clip = source ? source->Clip() : nullptr;
        // The name first, by its first letter before the rest: asking the device whether a voice
        // plays costs more, and most clips are no lesson's.
        if (!clip || std::none_of(quiet.begin(), quiet.end(), [clip](const std::string& prefix) {
                return (prefix.empty() || clip->name[0] == prefix[0]) && clip->name.starts_with(prefix);
            }))
            continue;
        if (!source->IsPlaying()) continue;
        return source;
    }
    return nullptr;
}

void ScreenReader::Announced(const std::string& text) {
    if (text.empty()) return;
    lastAnnouncement_ = text;
    announcedAt_ = GetWorld().UnscaledTime();
}

std::optional<engine::KeyCode> ScreenReader::RepeatKey() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (it->overlay || !Shown(*it)) continue;
        const ScreenTexts::Screen* entry = Entry(*it);
        if (entry && entry->repeat) return entry->repeat;
        // A screen the focus works (the pause screen over play) has the texts' own.
        if (!entry || entry->focus) break;
    }
    return Texts().Repeat();
}

void ScreenReader::Repeat() {
    engine::AudioSource* line = lastLine_.Get();
    if (line && line->Clip() == lastLineClip_ && lineBegunAt_ >= announcedAt_) {
        // The line from its start, as the lesson said it; its wait is the lesson's own.
        line->Play();
        return;
    }
    if (!lastAnnouncement_.empty()) Say(lastAnnouncement_, true);
}

void ScreenReader::Answer(const std::string& text, engine::GameObject* screen) {
    if (text.empty()) return;
    bool overLine = LessonLinePlaying();
    SayYielding({text, true, nullptr, screen, screen != nullptr}, overLine);
    if (overLine) DuckLine();
}

// An answer waits for no line (a player who asks the time hears it now), but is heard over it.
void ScreenReader::DuckLine() {
    if (ducked_.Get() || !LessonLinePlaying()) return;
    engine::AudioSource* line = lastLine_.Get();
    if (!line) return;
    ducked_ = line;
    duckedFrom_ = line->Volume();
    line->SetVolume(duckedFrom_ * Texts().LineUnderAnswers());
}

void ScreenReader::UnduckLineWhenSaid() {
    engine::AudioSource* line = ducked_.Get();
    if (!line) return;
    auto& speech = GetWorld().GetServices().speech;
    if (speech && speech->IsSpeaking() && line->IsPlaying()) return;
    line->SetVolume(duckedFrom_);
    ducked_ = nullptr;
}

bool ScreenReader::Quiet() {
    // The pause counts from when a lesson line was last seen playing: with an AfterLine of 0.5 and
    // a line last seen at 10.0, it is quiet from 10.5.
    return !LessonLinePlaying() && GetWorld().UnscaledTime() - lineSeenAt_ >= Texts().AfterLine();
}

void ScreenReader::SayWhenQuiet(const std::string& text, bool interrupt, const void* source,
                                engine::GameObject* screen) {
    if (text.empty()) return;
    // The words go into the room the last words held gave back.
    Held held{std::exchange(spareText_, {}), interrupt, source, screen, screen != nullptr};
    held.text.assign(text);
    if (held_.empty() && Quiet()) return SayYielding(std::move(held), false);
    // A countdown held through a lesson line is said once, at its latest value.
    if (source) std::erase_if(held_, [source](const Held& h) { return h.source == source; });
    held_.push_back(std::move(held));
}

const engine::GameObject* ScreenReader::OpenScreen(std::string_view className) const {
    // Newest first, so of two entries with the same name the later one that is shown answers.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->name == className && Shown(*it)) return it->object.Get();
    return nullptr;
}

std::vector<engine::Button*> ScreenReader::FocusOrder(const engine::GameObject& screen) {
    std::vector<engine::Button*> out;
    int count = 0;
    CollectButtons(screen, &out, count);
    return out;
}

std::string ScreenReader::DescribeButton(const engine::Button& button, int index, int count) {
    std::string out = Label(button) + ", button";
    if (!button.Usable()) out += ", unavailable";
    // The index counts from zero, so index 1 of 3 is said as "2 of 3"; a lone button gets no
    // position.
    if (count > 1) out += ", " + std::to_string(index + 1) + " of " + std::to_string(count);
    return out;
}

const engine::GameObject* ScreenReader::TopFocusable() {
    // The answer depends on which screens are open and announced, which is why Update raises
    // openChanges_ for both.
    if (topAt_ != Now()) {
        topAt_ = Now();
        top_ = FindTopFocusable();
    }
    return top_.Get();
}

const engine::GameObject* ScreenReader::FindTopFocusable() const {
    // Overlays are drawn over every screen.
    for (bool overlays : {true, false})
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            // A screen that has not spoken yet is passed over, so its buttons are not read out
            // before its own words.
            if (it->overlay != overlays || !it->announced || !Shown(*it)) continue;
            const ScreenTexts::Screen* entry = Entry(*it);
            // A screen can decline the focus in its texts; one without an entry there takes it.
            if (entry && !entry->focus) continue;
            // One with no buttons still takes the focus, so that Enter presses nothing beneath it.
            return it->object.Get();
        }
    return nullptr;
}

const ScreenTexts::Screen* ScreenReader::Entry(const Open& o) const {
    const ScreenTexts& texts = Texts();
    // The entry and the key strings are pointers into one load of the texts, so a new load number
    // means looking them all up again.
    if (o.entryOf == texts.LoadNumber()) return o.entry;
    o.entryOf = texts.LoadNumber();
    if (!o.overlay) {
        o.entry = texts.Find(o.name);
    } else {
        auto it = texts.Overlays().find(o.name);
        o.entry = it == texts.Overlays().end() ? nullptr : &it->second;
    }
    o.keys.clear();
    if (o.entry)
        for (const auto& [key, said] : o.entry->keys) o.keys.emplace_back(key, &said);
    return o.entry;
}

void ScreenReader::SetFocus(engine::Button* button) {
    // Clearing the old flag before setting the new one also comes out right when both are the same
    // button.
    if (engine::Button* old = focused_.Get()) old->focused = false;
    focused_ = button;
    if (button) button->focused = true;
}

void ScreenReader::MoveFocus(int step) {
    engine::GameObject* screen = focusScreen_.Get();
    if (!screen) return;
    std::vector<engine::Button*> order = FocusOrder(*screen);
    if (order.empty()) return;
    int count = static_cast<int>(order.size());
    auto at = std::find(order.begin(), order.end(), focused_.Get());
    int index = at == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - order.begin());
    index = ((index + step) % count + count) % count;
    SetFocus(order[static_cast<std::size_t>(index)]);
    Say(DescribeButton(*order[static_cast<std::size_t>(index)], index, count), true);
    DuckLine();
}

void ScreenReader::Update() {
    SayPressed();  // one made before this frame's steps: a touch, the mouse, a script
    const ScreenTexts& texts = Texts();
    const std::uint64_t frame = GetWorld().FrameCount();
    // This frame's keys, asked of the world's own platform rather than through the current world.
    const engine::Platform& platform = *GetWorld().GetServices().platform;
    auto finder = [this](std::string_view className) { return OpenScreen(className); };
    if (std::erase_if(open_, [](const Open& o) { return !Shown(o); }) > 0) ++openChanges_;
    WatchOverlays();

    if (bool panel = engine::ConnectionPanel::Shown(); panel != panelShown_) {
        panelShown_ = panel;
        if (panel) {
            Say(texts.Line("ConnectionPanel"), true);
            Announced(texts.Line("ConnectionPanel"));
        } else if (const auto& speech = GetWorld().GetServices().speech) {
            // The panel's own answer to the choice that closed it: the next screen waits for it.
            panelSpoke_ = speech->IsSpeaking() && speech->LastSaid() != ownSaid_;
        }
    }

    // Changes first, and a screen opening in the same frame (the death screen as the last heart
    // goes) speaks after them rather than cut them off: the change is news the screen's words
    // take for granted.
    const std::uint64_t saidBeforeChanges = saidCount_;
    for (Open& o : open_) {
        if (!o.announced) continue;
        const engine::GameObject& object = *o.object;
        const ScreenTexts::Screen* entry = Entry(o);
        if (!entry) continue;
        for (std::size_t i = 0; i < entry->watch.size() && i < o.watched.size(); ++i) {
            const ScreenTexts::Watch& w = entry->watch[i];
            if (Unchanged(o.sources[i])) continue;
            ReadWatched(o.sources[i], scratch_, w.of, object, finder);
            if (scratch_ == o.watched[i]) continue;
            bool say = !scratch_.empty() && (w.when.empty() || scratch_.find(w.when) != std::string::npos) &&
                       (w.unless.empty() || scratch_.find(w.unless) == std::string::npos);
            if (say && (w.below >= 0 || w.falls)) {
                bool number = std::isdigit(static_cast<unsigned char>(scratch_[0])) != 0;
                int now = std::atoi(scratch_.c_str()), before = std::atoi(o.watched[i].c_str());
                if (!number || (w.below >= 0 && (now > w.below || now <= 0)) || (w.falls && now >= before)) say = false;
            }
            o.watched[i].swap(scratch_);
            if (!say) continue;
            // Said in play as a value changes: filled where the last one was.
            ScreenTexts::Fill(said_, fillWork_, w.say, object, finder);
            Announced(said_);
            if (w.hold)
                SayWhenQuiet(said_, true, &w, o.object.Get());
            else
                Say(said_, true);
        }
        for (const auto& [key, said] : o.keys)
            if (platform.KeyDown(key)) Answer(ScreenTexts::Fill(*said, object, finder), o.object.Get());
    }

    // A screen speaks once it has had its first frame, so that the values it
    // shows are filled in.
    bool first = saidCount_ == saidBeforeChanges;
    for (Open& o : open_) {
        if (o.announced || o.frame >= frame) continue;
        o.announced = true;
        ++openChanges_;
        const engine::GameObject& object = *o.object;
        const ScreenTexts::Screen* entry = Entry(o);
        std::string words = entry ? ScreenTexts::Fill(entry->say, object, finder) : ScreenTexts::VisibleText(object);
        if (!prelude_.empty()) words = std::exchange(prelude_, {}) + " " + words;
        Announced(words);
        if (std::exchange(panelSpoke_, false) && GetWorld().GetServices().speech->IsSpeaking()) first = false;
        if (entry && entry->hold)
            SayYielding({std::move(words), first && entry->interrupt, nullptr, o.object, true}, LessonLinePlaying());
        else
            Say(words, first && (!entry || entry->interrupt));
        first = false;
        if (entry) {
            o.watched.resize(entry->watch.size());
            o.sources.resize(entry->watch.size());
            for (std::size_t i = 0; i < entry->watch.size(); ++i)
                ReadWatched(o.sources[i], o.watched[i], entry->watch[i].of, object, finder);
        }
    }

    // The focus stays on the top screen that has buttons for it; a new one starts
    // at its first usable button, or the one its texts name.
    const engine::GameObject* top = TopFocusable();
    engine::Button* focused = focused_.Get();
    bool lost = focused && (!focused->IsActiveAndEnabled() || !focused->Object().ActiveInHierarchy());
    bool wanted = top && !focused && ButtonCount(*top) > 0;
    if (top != focusScreen_.Get() || lost || wanted) {
        // A button that went with a press made in this frame or the last: what the press brings
        // speaks for itself (the next screen, most often), so the focus moves on without a word.
        bool quietly = lost && top == focusScreen_.Get() && clickedFrame_ + 1 >= frame && clickedFrame_ <= frame;
        // The screen left keeps where its focus was, for when it is on top again.
        for (Open& o : open_)
            if (o.object.Raw() == focusScreen_.Raw() && focused && !lost) o.lastFocus = focused;
        focusScreen_ = const_cast<engine::GameObject*>(top);
        SetFocus(nullptr);
        if (top && ButtonCount(*top) > 0) {
            std::vector<engine::Button*> order = FocusOrder(*top);
            auto usableAt = [&order](const engine::GameObject* object) {
                return std::find_if(order.begin(), order.end(),
                                    [object](engine::Button* b) { return &b->Object() == object && b->Usable(); });
            };
            auto start = order.end();
            std::string cameBackTo;
            for (const Open& o : open_) {
                if (o.object.Raw() != top) continue;
                if (const engine::Button* last = o.lastFocus.Get()) {
                    start = usableAt(&last->Object());
                    // Back on a screen left for another: where the player now is comes first.
                    if (const ScreenTexts::Screen* entry = Entry(o)) cameBackTo = entry->title;
                }
                if (const ScreenTexts::Screen* entry = Entry(o))
                    for (auto name = entry->start.begin(); start == order.end() && name != entry->start.end(); ++name)
                        start = usableAt(ScreenTexts::FindNamed(*top, *name));
            }
            if (start == order.end())
                start = std::find_if(order.begin(), order.end(), [](engine::Button* b) { return b->Usable(); });
            if (start == order.end()) start = order.begin();
            SetFocus(*start);
            if (!quietly) {
                std::string words =
                    DescribeButton(**start, static_cast<int>(start - order.begin()), static_cast<int>(order.size()));
                Say(cameBackTo.empty() ? words : cameBackTo + ". " + words, !cameBackTo.empty());
            }
        }
    }

    if (const engine::GameObject* screen = std::exchange(repeatOn_, nullptr).Get(); screen && screen == focusScreen_.Get())
        Say(lastAnnouncement_, true);

    Adjustable* adjustable = FocusedAdjustable();
    if (adjustable && AnyKeyDown(platform, {KeyCode::Left, KeyCode::Right}))
        adjustable->Adjust(platform.KeyDown(KeyCode::Right) ? 1 : -1);
    else if (AnyKeyDown(platform, {KeyCode::Tab, KeyCode::Down, KeyCode::Right}))
        MoveFocus(1);
    else if (AnyKeyDown(platform, {KeyCode::BackTab, KeyCode::Up, KeyCode::Left}))
        MoveFocus(-1);
    else if (AnyKeyDown(platform, {KeyCode::Return, KeyCode::Space}))
        Press(platform.KeyDown(KeyCode::Return));
    SayPressed();
    // A line is known by its start, so it is looked for every frame.
    TrackLine();
    const std::optional<KeyCode> repeat = RepeatKey();
    if (repeat && platform.KeyDown(*repeat))
        Repeat();
    else if (focusScreen_.Get() && !adjustable)
        AnswerOtherKeys(platform, repeat);

    if (!prelude_.empty() && GetWorld().UnscaledTime() >= preludeUntil_) {
        Announced(prelude_);
        Say(std::exchange(prelude_, {}), true);
    }

    UnduckLineWhenSaid();
    YieldToLesson();
    // What a screen held for a line is not said once the screen has gone (play left for the menus).
    std::erase_if(held_, [](const Held& h) {
        const engine::GameObject* screen = h.screen.Get();
        return h.ofScreen && (!screen || screen->PendingDestroy() || !screen->ActiveInHierarchy());
    });
    if (!held_.empty() && Quiet()) {
        std::vector<Held> due;
        // While play holds still (paused, or the wearable lost), what a screen of play held for a
        // line waits on: said now it would tell of a round the player is not in. Answers to keys go.
        if (GetWorld().TimeScale() == 0) {
            for (auto it = held_.begin(); it != held_.end();)
                if (it->ofScreen) {
                    ++it;
                } else {
                    due.push_back(std::move(*it));
                    it = held_.erase(it);
                }
        } else {
            due.swap(held_);
        }
        // After what a screen the line led to says, not over it.
        for (Held& h : due) {
            h.interrupt = false;
            SayYielding(std::move(h), false);
        }
    }
}

void ScreenReader::AnswerOtherKeys(const engine::Platform& platform, std::optional<KeyCode> repeat) {
    // A letter or digit that nothing on the open screens takes is answered with the keys that work,
    // so that no key is met with silence. The developer's keys and the ones screens name are left be.
    static constexpr KeyCode kFirst = KeyCode::A, kLast = KeyCode::Num9;
    for (int k = static_cast<int>(kFirst); k <= static_cast<int>(kLast); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!platform.KeyDown(key) || key == KeyCode::C || key == repeat) continue;
        bool taken = false;
        for (const Open& o : open_)
            if (Shown(o))
                if (const ScreenTexts::Screen* entry = Entry(o))
                    taken = taken || entry->keys.contains(key) || entry->repeat == key;
        if (!taken) Say(Texts().Line("OtherKey"), true);
        return;
    }
}

Adjustable* ScreenReader::FocusedAdjustable() const {
    const engine::Button* button = focused_.Get();
    if (!button) return nullptr;
    for (auto& component : button->Object().Components())
        if (auto* adjustable = dynamic_cast<Adjustable*>(component.get())) return adjustable;
    return nullptr;
}

// Keeps text to be said in front of the next screen's words, for up to one second of unscaled
// time. A second call replaces the first and starts the second anew.
void ScreenReader::Prelude(std::string text) {
    prelude_ = std::move(text);
    preludeUntil_ = GetWorld().UnscaledTime() + 1.0;
}

std::string ScreenReader::Label(const engine::Button& button) {
    std::string label = ScreenTexts::VisibleText(button.Object());
    return label.empty() ? NameAsWords(button.Object().Name()) : label;
}

void ScreenReader::OnClicked(engine::Button* button) {
    // The click event is shared between worlds, so clicks on another world's buttons are left
    // alone.
    if (&button->GetWorld() != &GetWorld()) return;
    clickedFrame_ = GetWorld().FrameCount();
    // The label is taken now, as the press may destroy the button before SayPressed runs.
    pressed_ = "Pressed " + Label(*button);
    auto& speech = GetWorld().GetServices().speech;
    saidBeforePress_ = speech ? speech->LastSaid() : std::string();
}

void ScreenReader::SayPressed() {
    if (pressed_.empty()) return;
    // A press that says something of its own (a setting's new value) is not talked over.
    auto& speech = GetWorld().GetServices().speech;
    if (!speech || speech->LastSaid() == saidBeforePress_) Say(pressed_, true);
    DuckLine();  // what the press said of its own too
    pressed_.clear();
}

void ScreenReader::Press(bool enter) {
    engine::Button* button = focused_.Get();
    // A screen with nothing left to press (the calibration done) says again what it asks for, so
    // that Enter is not met with silence; on the next frame, as Enter may have closed it (the
    // splash). Space may be the cut it asks for; Enter skips a line.
    if (!button && enter && !lineWasPlaying_ && !LessonLinePlaying()) repeatOn_ = focusScreen_;
    if (!button) return;
    if (!button->Usable()) {
        Say(Label(*button) + " is unavailable", true);
        return DuckLine();
    }
    button->Click();  // which says it
}

}  // namespace velkaro
