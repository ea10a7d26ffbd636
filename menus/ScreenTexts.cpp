/*
 * Turns a JSON file of spoken texts into lookup tables, and turns a text with placeholders into
 * plain words by reading the live objects of a screen. Load builds the tables, and For and Reload
 * keep one result per folder in a cache behind a mutex. A caller looks up an entry with Find or
 * Line and passes its text to Fill, which expands the placeholders through FillInto and then
 * tidies the punctuation. A faulty entry is noted in problems_ while the load goes on with the
 * next. Check returns those notes together with names that do not match the template files, which
 * it reads without building any object.
 */
#include "menus/ScreenTexts.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/InputFile.h"
#include "engine/data/DataFile.h"
#include "engine/platform/KeyNames.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace velkaro {

namespace {

// Appends `part` as a sentence of its own, so that a list of labels is read
// with pauses. Appends in place: a value watched every frame costs no
// allocation once its buffer has grown.
void AppendSentence(std::string& out, std::string_view part) {
    // Spaces and line breaks at both ends are cut first, so a blank label adds neither words nor a
    // stop.
    auto first = part.find_first_not_of(" \n");
    if (first == std::string_view::npos) return;
    part = part.substr(first, part.find_last_not_of(" \n") - first + 1);
    // The join depends on how `out` ends. "Play" then "Options" gives "Play. Options", and
    // "Score:" then "12" gives "Score: 12". A trailing space means the sentence is still running,
    // so "Score " then "12" gives "Score 12" with no stop.
    if (!out.empty() && out.back() != ' ') {
        char last = out.back();
        if (last != '.' && last != '!' && last != '?' && last != ':' && last != ',') out += '.';
        out += ' ';
    }
    // "LEVEL2" is read "LEVEL 2", not spelt out; "x3" stays as it is.
    int letters = 0;
    // `letters` is the length of the run of letters just before the current character, and a digit
    // sets it back to 0. In "LEVEL25" the 2 follows five letters and gets a space, while the 5
    // follows a digit and gets none, which gives "LEVEL 25".
    for (char c : part) {
        // The cast is needed because std::isdigit and std::isalpha are undefined for negative
        // values, which a plain char can hold in UTF-8 text.
        bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit && letters >= 2) out += ' ';
        letters = std::isalpha(static_cast<unsigned char>(c)) ? letters + 1 : 0;
        out += c == '\n' ? ' ' : c;
    }
}

// Walks the tree depth first, an object's own texts before those of its children, so the words
// come in hierarchy order. `read` may be null; the pointers put there are not owned and last only
// as long as the objects do.
void CollectTexts(const engine::GameObject& object, std::string& out, std::vector<const engine::Text*>* read) {
    // A hidden object ends the walk for its whole branch. The check takes the ancestors into
    // account, so starting at an object under a hidden parent gives nothing either.
    if (!object.ActiveInHierarchy()) return;
    for (auto& component : object.Components())
        if (auto* text = dynamic_cast<const engine::Text*>(component.get()); text && text->IsActiveAndEnabled()) {
            AppendSentence(out, text->text);
            // Recorded even when the text is blank and added no words, since it could change the
            // result later by gaining some.
            if (read) read->push_back(text);
        }
    for (auto* child : object.Children()) CollectTexts(*child, out, read);
}

// Keys that already do something wherever a screen is open.
bool TakenKey(engine::KeyCode key) {
    using engine::KeyCode;
    // Load refuses these for a screen's "keys" and reports them as a fault. A "repeat" key does
    // not pass through here.
    switch (key) {
        case KeyCode::Escape:
        case KeyCode::Minus:
        case KeyCode::Equals:
        case KeyCode::C:
        case KeyCode::R:
        case KeyCode::Tab:
        case KeyCode::BackTab:
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Return:
        case KeyCode::Space:
        case KeyCode::Num1:
        case KeyCode::Num2:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string ScreenTexts::NumberWords(int n) {
    static const char* const kWords[] = {"no",       "one",      "two",      "three",   "four",    "five",
                                         "six",      "seven",    "eight",    "nine",    "ten",     "eleven",
                                         "twelve",   "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                         "eighteen", "nineteen", "twenty"};
    // Zero is "no", to go before a noun as in "no lives". Outside 0 to 20 the number is written in
    // digits, so 21 gives "21" and -1 gives "-1".
    return n >= 0 && n <= 20 ? kWords[n] : std::to_string(n);
}

std::string ScreenTexts::VisibleText(const engine::GameObject& object) {
    std::string out;
    CollectTexts(object, out, nullptr);
    return out;
}

// A convenience form that makes both buffers anew on each call. Text filled every frame is better
// served by the form that takes them from the caller.
std::string ScreenTexts::Fill(std::string_view text, const engine::GameObject& screen, const ScreenFinder& otherScreen,
                              bool digits) {
    std::string out, work;
    Fill(out, work, text, screen, otherScreen, digits);
    return out;
}

// Works in two passes: FillInto writes the raw words into `work`, then they are copied into `out`
// character by character with the punctuation tidied. `out` and `work` must be different strings,
// and `text` must not be a view into `work`, which is cleared before the text is read.
void ScreenTexts::Fill(std::string& out, std::string& work, std::string_view text, const engine::GameObject& screen,
                       const ScreenFinder& otherScreen, bool digits) {
    std::string& filled = work;
    FillInto(filled, text, screen, otherScreen, digits);
    // A placeholder that came out empty leaves no stray stop or doubled space to be read.
    out.clear();
    for (char c : filled) {
        // Drops leading spaces and any space after another, so a placeholder that gave nothing
        // between two words leaves one space.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        // A stop or colon after a space moves back against the word: "Coins {Coins}. Go" with
        // Coins hidden becomes "Coins . Go" and then "Coins. Go". If the word before already ends
        // in a mark, the new one is dropped and the space put back: "Score: . Go" becomes "Score:
        // Go".
        if ((c == '.' || c == ':') && !out.empty() && out.back() == ' ') {
            out.pop_back();
            if (out.empty() || out.back() == '.' || out.back() == ':' || out.back() == '!' || out.back() == '?') {
                out += ' ';
                continue;
            }
        }
        // Handles a stop directly after another mark, as when a label brings its own: "Ready!"
        // followed by the text's "." stays "Ready!".
        if (c == '.' && !out.empty() && (out.back() == '.' || out.back() == '!' || out.back() == '?' || out.back() == ':'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Removes stops and spaces left at the front by an empty first placeholder: ". Play" becomes
    // "Play". A text made only of them ends up empty, so a caller can test for nothing to say.
    out.erase(0, std::min(out.find_first_not_of(". "), out.size()));
}

// Depth first, starting with `root` itself, so the first match in hierarchy order wins when a name
// occurs twice. Hidden objects are found too; each caller decides what being hidden means for it.
const engine::GameObject* ScreenTexts::FindNamed(const engine::GameObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (auto* child : root.Children())
        if (const engine::GameObject* found = FindNamed(*child, name)) return found;
    return nullptr;
}

void ScreenTexts::FillInto(std::string& out, std::string_view text, const engine::GameObject& screen,
                           const ScreenFinder& otherScreen, bool digits, std::vector<const engine::Text*>* read) {
    out.clear();
    // Resolves a placeholder's path. Without a slash the name is sought on `screen`;
    // "BattleUI/Score" asks `otherScreen` for "BattleUI" and then looks for "Score" in it. The
    // result is null when `otherScreen` is an empty function, when it finds no such screen or when
    // the name is not there, and the code below treats null like a hidden object.
    auto find = [&](std::string_view path) -> const engine::GameObject* {
        auto slash = path.find('/');
        if (slash == std::string_view::npos) return FindNamed(screen, path);
        const engine::GameObject* other = otherScreen ? otherScreen(path.substr(0, slash)) : nullptr;
        return other ? FindNamed(*other, path.substr(slash + 1)) : nullptr;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '{') {
            out += text[i++];
            continue;
        }
        // The first closing brace ends a placeholder, so they do not nest. An opening brace that
        // is never closed is copied as it stands, along with the rest of the text.
        auto close = text.find('}', i);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        std::string_view inner = text.substr(i + 1, close - i - 1);
        i = close + 1;
        // Conditional words. A missing object counts as not shown, so {?Boss:Boss here} then adds
        // nothing while {!Boss:All clear} adds "All clear". The words go in exactly as written,
        // without the sentence breaks that labels get, and a condition without a colon adds
        // nothing.
        if (!inner.empty() && (inner[0] == '?' || inner[0] == '!')) {
            auto colon = inner.find(':');
            if (colon == std::string_view::npos) continue;
            const engine::GameObject* object = find(inner.substr(1, colon - 1));
            bool shown = object && object->ActiveInHierarchy();
            if (shown == (inner[0] == '?')) out += inner.substr(colon + 1);
            continue;
        }
        // A count with optional nouns. {#Lives|life|lives} splits into the path "Lives" and the
        // nouns "life|lives"; with three children shown it gives "three lives", with one "one
        // life".
        if (!inner.empty() && inner[0] == '#') {
            std::string_view path = inner.substr(1), nouns;
            if (auto bar = path.find('|'); bar != std::string_view::npos) {
                nouns = path.substr(bar + 1);
                path = path.substr(0, bar);
            }
            int shown = 0;
            // A hidden or missing object counts as 0 and is still said, as "no lives". Since the
            // object itself is known to be shown, each child's own switch is enough to tell
            // whether that child is.
            if (const engine::GameObject* object = find(path); object && object->ActiveInHierarchy())
                for (auto* child : object->Children()) shown += child->ActiveSelf() ? 1 : 0;
            if (digits && shown < 10)
                out += static_cast<char>('0' + shown);
            else
                out += NumberWords(shown);
            // A noun is added only when both forms are given. The singular goes with exactly 1, so
            // 0 takes the plural.
            if (auto bar = nouns.find('|'); bar != std::string_view::npos) {
                out += ' ';
                out += shown == 1 ? nouns.substr(0, bar) : nouns.substr(bar + 1);
            }
            continue;
        }
        // Labels are appended to the same `out` as the words around them, so AppendSentence sees
        // what stands before: "Score {Score}" flows on as "Score 12", while two placeholders side
        // by side get a stop between them. Only these texts go into `read`; conditions and counts
        // depend on the hierarchy alone.
        if (const engine::GameObject* object = find(inner)) CollectTexts(*object, out, read);
    }
}

ScreenTexts ScreenTexts::Load(const std::filesystem::path& assetsFolder) {
    // Shared by all loads and atomic because Load can run on several threads at once. The first
    // load gets 1, so the 0 of a default-constructed object never equals a real load's number.
    static std::atomic<std::uint64_t> loads{0};
    ScreenTexts texts;
    texts.loadNumber_ = ++loads;
    const std::filesystem::path file = assetsFolder / kFile;
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone is not taken for an
    // absent file but goes on to the read. On a real absence fileName_ stays empty, which is how
    // Check knows the file is missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return texts;
    texts.fileName_ = file.generic_string();
    auto fault = [&](const std::string& what) { texts.problems_.push_back(std::string(kFile) + ": " + what); };
    // Read as every file of the start is: a FIFO in its place must not hold the start, nor a
    // device or a huge file fill the memory.
    std::string problem;
    std::optional<std::string> text = engine::InputFile::Read(file, engine::InputFile::kMaxContentBytes, problem);
    if (!text) {
        fault(problem);
        return texts;
    }
    std::optional<nlohmann::json> parsed = engine::datafile::ParseJson(*text, kFile, problem);
    if (!parsed) {
        // Cuts the leading "speech/Screens.json: " from the parser's message, since fault puts the
        // same prefix on again. This relies on ParseJson starting its message with the name it was
        // given, a colon and a space.
        fault("not JSON: " + problem.substr(std::string_view(kFile).size() + 2));
        return texts;
    }
    nlohmann::json root = std::move(*parsed);
    if (!root.is_object()) {
        fault("expected an object with \"screens\" and \"lines\"");
        return texts;
    }
    // `where` is the start of the message, empty for the file's own key. A value that names no key
    // gives an empty result, so a screen with a bad "repeat" is left without one of its own.
    auto repeatKey = [&](const nlohmann::json& name, const std::string& where) -> std::optional<engine::KeyCode> {
        std::optional<engine::KeyCode> key;
        if (name.is_string()) key = engine::KeyNames::Find(name.get<std::string>());
        if (!key) fault(where + "\"repeat\" must be a key's name");
        return key;
    };
    // Screens and overlays have the same form, so one reader serves both. `required` matters only
    // when the section is absent; one that is present but not an object is a fault either way.
    auto section = [&](const char* sectionName, std::map<std::string, Screen, std::less<>>& into, bool required) {
        auto it = root.find(sectionName);
        if (it == root.end() && !required) return;
        if (it != root.end() && it->is_object()) {
            for (auto& [name, entry] : it->items()) {
                Screen screen;
                // A plain string is the short form of an entry with only "say". In the long form a
                // bad "say" drops the whole entry, while another field with a bad value is
                // reported and keeps its default, so the screen still speaks.
                if (entry.is_string()) {
                    screen.say = entry.get<std::string>();
                } else if (entry.is_object() && entry.contains("say") && entry["say"].is_string()) {
                    screen.say = entry["say"].get<std::string>();
                    if (entry.contains("focus")) {
                        if (entry["focus"].is_boolean())
                            screen.focus = entry["focus"].get<bool>();
                        else
                            fault("screen " + name + ": \"focus\" must be true or false");
                    }
                    if (entry.contains("watch")) {
                        if (!entry["watch"].is_array())
                            fault("screen " + name + ": \"watch\" must be a list");
                        else
                            for (auto& w : entry["watch"]) {
                                // The short form "Score" becomes "{Score}" for both `of` and
                                // `say`, so the value is watched and read out as it is. The long
                                // form can watch one text and say another.
                                Watch watch;
                                if (w.is_string()) {
                                    watch.of = watch.say = "{" + w.get<std::string>() + "}";
                                } else if (w.is_object() && w.contains("of") && w["of"].is_string() &&
                                           w.contains("say") && w["say"].is_string()) {
                                    watch.of = w["of"].get<std::string>();
                                    watch.say = w["say"].get<std::string>();
                                    if (w.contains("below")) {
                                        if (w["below"].is_number_integer() && w["below"].get<int>() >= 0)
                                            watch.below = w["below"].get<int>();
                                        else
                                            fault("screen " + name +
                                                  ": a watch's \"below\" must be a whole number, not "
                                                  "negative");
                                    }
                                    if (w.contains("falls"))
                                        watch.falls = w["falls"].is_boolean() && w["falls"].get<bool>();
                                    if (w.contains("hold"))
                                        watch.hold = w["hold"].is_boolean() && w["hold"].get<bool>();
                                    if (w.contains("when") && w["when"].is_string())
                                        watch.when = w["when"].get<std::string>();
                                    if (w.contains("unless") && w["unless"].is_string())
                                        watch.unless = w["unless"].get<std::string>();
                                } else {
                                    // Only this watch is skipped; the others in the list are still
                                    // taken.
                                    fault("screen " + name +
                                          ": a watch is an object's name, or an object with "
                                          "texts \"of\" and \"say\"");
                                    continue;
                                }
                                screen.watch.push_back(std::move(watch));
                            }
                    }
                    if (entry.contains("hold")) {
                        if (entry["hold"].is_boolean())
                            screen.hold = entry["hold"].get<bool>();
                        else
                            fault("screen " + name + ": \"hold\" must be true or false");
                    }
                    if (entry.contains("interrupt")) {
                        if (entry["interrupt"].is_boolean())
                            screen.interrupt = entry["interrupt"].get<bool>();
                        else
                            fault("screen " + name + ": \"interrupt\" must be true or false");
                    }
                    if (entry.contains("start")) {
                        const auto& start = entry["start"];
                        // One name or a list, kept in the order given because the first usable one
                        // gets the focus. A list holding anything but strings is refused as a
                        // whole, not taken in part.
                        if (start.is_string())
                            screen.start.push_back(start.get<std::string>());
                        else if (start.is_array() &&
                                 std::all_of(start.begin(), start.end(), [](auto& n) { return n.is_string(); }))
                            for (auto& n : start) screen.start.push_back(n.get<std::string>());
                        else
                            fault("screen " + name + ": \"start\" must be an object's name or a list of them");
                    }
                    if (entry.contains("title")) {
                        if (entry["title"].is_string())
                            screen.title = entry["title"].get<std::string>();
                        else
                            fault("screen " + name + ": \"title\" must be a text");
                    }
                    if (entry.contains("repeat")) screen.repeat = repeatKey(entry["repeat"], "screen " + name + ": ");
                    if (entry.contains("keys")) {
                        if (!entry["keys"].is_object())
                            fault("screen " + name + ": \"keys\" must map key names to texts");
                        else
                            for (auto& [keyName, said] : entry["keys"].items()) {
                                auto key = engine::KeyNames::Find(keyName);
                                // An empty text is refused as well, since the key would then do
                                // nothing that could be heard.
                                if (!key || !said.is_string() || said.get<std::string>().empty()) {
                                    fault("screen " + name + ": key '" + keyName +
                                          "' must be a key's name with a text");
                                    continue;
                                }
                                if (TakenKey(*key)) {
                                    fault("screen " + name + ": key '" + keyName +
                                          "' is taken (focus, back, cut, recentre or developer "
                                          "key)");
                                    continue;
                                }
                                screen.keys[*key] = said.get<std::string>();
                            }
                    }
                } else {
                    fault("screen " + name + ": expected a text, or an object with a text \"say\"");
                    continue;
                }
                // This fault and the next are only reported: the entry is stored all the same, and
                // Find returns it. The brace check compares the numbers of opening and closing
                // braces, not their order.
                if (screen.say.empty()) fault("screen " + name + ": says nothing");
                if (std::count(screen.say.begin(), screen.say.end(), '{') !=
                    std::count(screen.say.begin(), screen.say.end(), '}'))
                    fault("screen " + name + ": unbalanced braces in \"" + screen.say + "\"");
                into[name] = std::move(screen);
            }
        } else {
            fault(std::string("expected an object \"") + sectionName + "\"");
        }
    };
    section("screens", texts.screens_, true);
    section("overlays", texts.overlays_, false);
    if (auto it = root.find("lines"); it != root.end() && it->is_object()) {
        for (auto& [name, line] : it->items()) {
            // A refused line is left out of the map, so Line gives an empty string for it, just as
            // for a name the file never had.
            if (!line.is_string() || line.get<std::string>().empty())
                fault("line " + name + ": expected a text");
            else
                texts.lines_[name] = line.get<std::string>();
        }
    } else {
        fault("expected an object \"lines\"");
    }
    if (auto it = root.find("quietFor"); it != root.end()) {
        if (!it->is_array())
            fault("\"quietFor\" must be a list of clip names' beginnings");
        else
            for (auto& q : *it)
                if (q.is_string() && !q.get<std::string>().empty())
                    texts.quietFor_.push_back(q.get<std::string>());
                else
                    fault("\"quietFor\" must be a list of clip names' beginnings");
    }
    if (auto it = root.find("repeat"); it != root.end()) texts.repeat_ = repeatKey(*it, "");
    if (auto it = root.find("afterLine"); it != root.end()) {
        // A value outside the range is reported and the default of 0 stays, meaning no extra wait.
        // Below, lineUnderAnswers_ likewise keeps its default of 1, the line's full volume.
        if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 5)
            texts.afterLine_ = it->get<double>();
        else
            fault("\"afterLine\" must be a number of seconds, 0 to 5");
    }
    if (auto it = root.find("lineUnderAnswers"); it != root.end()) {
        if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1)
            texts.lineUnderAnswers_ = it->get<float>();
        else
            fault("\"lineUnderAnswers\" must be a share of the line's volume, 0 to 1");
    }
    return texts;
}

namespace {
// A static inside a function is built on first use, and safely across threads, so For also works
// when called while other globals are still being set up.
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}
// A std::map keeps its entries where they are when others are added, and none is ever erased, so
// the references that For and Reload return stay good until the program ends. Folders are compared
// as paths as written: "assets" and "./assets" would be loaded separately.
std::map<std::filesystem::path, ScreenTexts>& Cache() {
    static std::map<std::filesystem::path, ScreenTexts> loaded;
    return loaded;
}
}  // namespace

// Load runs with the lock held, so two threads asking for the same new folder read it once; the
// second waits and gets the first one's result. Load must therefore never call For or Reload,
// which would lock the same mutex again.
const ScreenTexts& ScreenTexts::For(const std::filesystem::path& assetsFolder) {
    std::lock_guard lock(CacheMutex());
    auto it = Cache().find(assetsFolder);
    if (it == Cache().end()) it = Cache().emplace(assetsFolder, Load(assetsFolder)).first;
    return it->second;
}

const ScreenTexts& ScreenTexts::Reload(const std::filesystem::path& assetsFolder) {
    // The file is read before the lock is taken, so a caller of For does not wait for the disk.
    ScreenTexts fresh = Load(assetsFolder);
    std::lock_guard lock(CacheMutex());
    // Assigned in place: a reader holding the old texts sees the new ones.
    ScreenTexts& slot = Cache()[assetsFolder];
    // The address of the texts stays the same, but the Screen entries inside are replaced, so
    // pointers from Find are dead after this. The lock does not cover reads through a reference
    // already handed out, so no other thread may be reading these texts meanwhile.
    slot = std::move(fresh);
    return slot;
}

// Gives null for a screen without an entry. The pointer leads into screens_ and is not owned by
// the caller. The map's std::less<> lets it search by string_view without building a string.
const ScreenTexts::Screen* ScreenTexts::Find(std::string_view screenClass) const {
    auto it = screens_.find(screenClass);
    return it == screens_.end() ? nullptr : &it->second;
}

std::string ScreenTexts::Line(std::string_view name) const {
    auto it = lines_.find(name);
    return it == lines_.end() ? std::string() : it->second;
}

namespace {

// Gathers every object name in a template as it is parsed, children included, with no document
// built: the name of the top object and of each object in a gathered object's "children", the
// last of each key counting where one is given twice, as a parsed document would keep it.
class NameGatherer {
public:
    using json = nlohmann::json;

    // The parser stops when a handler returns false, so values of no interest return true. They
    // need not reset the key, because the next key call does.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool string(json::string_t& value) {
        // Counts only as the direct value of "name" in a gathered object. Inside a list the top
        // frame is the list, so Gathering gives null and the string is passed over.
        if (Frame* f = Gathering(); f && f->key == Key::Name) f->name = std::move(value);
        return true;
    }
    bool key(json::string_t& key) {
        if (Frame* f = Gathering()) {
            f->key = key == "name" ? Key::Name : key == "children" ? Key::Children : Key::Other;
            // A repeated key starts afresh. For {"name":"A","name":"B"} the first name is dropped
            // here and only "B" remains; a second "children" likewise discards the names gathered
            // from the first.
            if (f->key == Key::Name) f->name.reset();
            if (f->key == Key::Children) f->names.clear();
        }
        return true;
    }
    bool start_object(std::size_t) {
        // Only the top object and objects directly in a gathered "children" list count. An object
        // that is the value of some other key has an object as its parent frame, so a "name"
        // inside it is ignored.
        bool gathered = stack_.empty() || (!stack_.back().object && stack_.back().gathered);
        stack_.emplace_back(true, gathered);
        return true;
    }
    bool end_object() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (!done.gathered) return true;
        // The object's own name joins those from below it, then all move up one level. An object
        // without a name still passes its children's names on.
        if (done.name) done.names.push_back(std::move(*done.name));
        // A gathered object is the top one, or stands in its parent's "children".
        std::vector<std::string>& into = stack_.empty() ? names_ : stack_[stack_.size() - 2].names;
        // The top frame is now the "children" list and the one under it the parent object; both
        // exist, since only such a list makes a nested object gathered. In
        // {"name":"A","children":[{"name":"B"}]} B moves to A's frame, and when A ends both reach
        // names_.
        into.insert(into.end(), std::make_move_iterator(done.names.begin()), std::make_move_iterator(done.names.end()));
        return true;
    }
    bool start_array(std::size_t) {
        Frame* f = Gathering();
        // A list directly inside another is not gathered, nor is one at the top of the document,
        // so a template whose root is a list yields no names.
        stack_.emplace_back(false, f && f->key == Key::Children);
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::vector<std::string>& Names() { return names_; }

private:
    enum class Key { Other, Name, Children };
    // One frame for each object or list still open. Names wait in the frame rather than going
    // straight to names_, so that a repeated "children" key can still take them back.
    struct Frame {
        Frame(bool isObject, bool isGathered) : object(isObject), gathered(isGathered) {}
        bool object = false;
        bool gathered = false;  // an object whose names count, or the "children" list of one
        Key key = Key::Other;   // an object's key whose value is being read
        std::optional<std::string> name;
        std::vector<std::string> names;  // from its "children", those below them included
    };
    // The pointer leads into stack_ and is good only until the next frame is pushed or popped, so
    // each handler asks for it anew.
    Frame* Gathering() { return !stack_.empty() && stack_.back().object && stack_.back().gathered ? &stack_.back() : nullptr; }

    std::vector<Frame> stack_;
    std::vector<std::string> names_;
};

std::set<std::string> TemplateNames(const std::filesystem::path& file) {
    std::set<std::string> names;
    // One that cannot be read or does not parse holds no names here: the content check, which
    // reads every template, names it.
    std::string problem;
    std::optional<std::string> text = engine::InputFile::Read(file, engine::InputFile::kMaxContentBytes, problem);
    if (!text) return names;
    NameGatherer gatherer;
    // Names are taken only when the whole file parses, so a broken template gives an empty set
    // rather than the names up to the error.
    if (nlohmann::json::sax_parse(text->begin(), text->end(), &gatherer))
        names.insert(std::make_move_iterator(gatherer.Names().begin()), std::make_move_iterator(gatherer.Names().end()));
    return names;
}

// The objects a text's placeholders name: "Title", "BattleUI/Score".
std::vector<std::string> NamedObjects(std::string_view text) {
    std::vector<std::string> out;
    for (auto open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        auto close = text.find('}', open);
        if (close == std::string_view::npos) break;
        std::string_view inner = text.substr(open + 1, close - open - 1);
        // Keeps just the name: in "?Boss:Boss here" the colon is at 5, so 4 characters from
        // position 1 give "Boss". Without a colon the length is very large and substr takes all
        // that is left. Counts are cut at the first bar in the same way.
        if (!inner.empty() && (inner[0] == '?' || inner[0] == '!')) inner = inner.substr(1, inner.find(':') - 1);
        else if (!inner.empty() && inner[0] == '#') inner = inner.substr(1, inner.find('|') - 1);
        if (!inner.empty()) out.emplace_back(inner);
    }
    return out;
}

}  // namespace

std::vector<std::string> ScreenTexts::Check(const std::vector<std::string>& screens, const std::vector<std::string>& lines,
                                            const std::filesystem::path& assetsFolder) const {
    // Starts from the faults found while loading, so the caller gets everything in one list.
    std::vector<std::string> out = problems_;
    if (fileName_.empty()) {
        out.push_back(std::string(kFile) + ": missing; it holds what the screens say aloud");
        return out;
    }
    for (const std::string& s : screens)
        if (!Find(s)) out.push_back(std::string(kFile) + ": the screen " + s + " says nothing as it opens");
    for (const std::string& l : lines)
        if (Line(l).empty()) out.push_back(std::string(kFile) + ": the line " + l + " is missing");
    // Without a folder there are no templates to compare with, and the check ends with the file's
    // own contents.
    if (assetsFolder.empty()) return out;

    // References to these sets are held while other files are added, as when checkEntry looks up
    // another screen while `own` is in use. A std::map allows that; a container that moves its
    // elements would not.
    std::map<std::filesystem::path, std::set<std::string>> names;  // by template file, each read once
    auto namesIn = [&](const std::filesystem::path& file) -> const std::set<std::string>& {
        auto it = names.find(file);
        if (it == names.end()) it = names.emplace(file, TemplateNames(file)).first;
        return it->second;
    };
    auto namesOf = [&](const std::string& screen) -> const std::set<std::string>& {
        return namesIn(assetsFolder / "resources" / "UI" / (screen + ".json"));
    };
    // Collects the names an entry depends on: those in the placeholders of its opening words,
    // watches and key texts, and the start objects, which are names already and need no parsing.
    auto objectsOf = [](const Screen& entry) {
        std::vector<std::string> texts = {entry.say};
        for (const Watch& w : entry.watch) texts.insert(texts.end(), {w.of, w.say});
        for (const auto& [key, said] : entry.keys) texts.push_back(said);
        std::vector<std::string> objects = entry.start;
        for (const std::string& t : texts)
            for (std::string& o : NamedObjects(t)) objects.push_back(std::move(o));
        return objects;
    };
    auto checkEntry = [&](const std::string& where, const std::set<std::string>& own, const Screen& entry) {
        for (const std::string& o : objectsOf(entry)) {
            // Splits at the first slash as FillInto does: "BattleUI/Score" looks for "Score" among
            // the names of BattleUI's template, a bare "Score" in `own`. The message keeps the
            // full form, as written in the file.
            auto slash = o.find('/');
            const std::set<std::string>& held = slash == std::string::npos ? own : namesOf(o.substr(0, slash));
            std::string name = slash == std::string::npos ? o : o.substr(slash + 1);
            if (!held.count(name))
                out.push_back(std::string(kFile) + ": " + where + " names \"" + o + "\", which its template does not hold");
        }
    };
    for (const auto& [name, entry] : screens_) {
        const std::set<std::string>& own = namesOf(name);
        // An empty set means the template is absent, unreadable or holds no names. One fault is
        // given for the screen instead of one for each name in it.
        if (own.empty()) {
            out.push_back(std::string(kFile) + ": screen " + name + " has no template at resources/UI/" + name + ".json");
            continue;
        }
        checkEntry("screen " + name, own, entry);
    }
    // An overlay lives inside some template: its names are looked up in all of them together. Only
    // those its texts look for there are asked about, so the search ends once each is found.
    if (!overlays_.empty()) {
        // `all` only ever receives names from `wanted`, so equal sizes mean everything was found.
        // Names with a slash stay out, because checkEntry looks them up in their own screen's
        // template.
        std::set<std::string> wanted, all;  // all: those of them found
        for (const auto& [name, entry] : overlays_) {
            wanted.insert(name);
            for (std::string& o : objectsOf(entry))
                if (o.find('/') == std::string::npos) wanted.insert(std::move(o));
        }
        std::error_code ec;
        // Goes through every folder below "resources". An error ends the search without throwing,
        // and names not found by then are reported as missing.
        for (auto it = std::filesystem::recursive_directory_iterator(assetsFolder / "resources", ec);
             !ec && it != std::filesystem::recursive_directory_iterator() && all.size() < wanted.size(); it.increment(ec))
            if (it->path().extension() == ".json") {
                const std::set<std::string>& held = namesIn(it->path());
                for (const std::string& w : wanted)
                    if (held.count(w)) all.insert(w);
            }
        for (const auto& [name, entry] : overlays_) {
            // An overlay found in no template gets this one fault, and its texts are not checked
            // further. Otherwise `all` stands in for its template, so an object it names may come
            // from any of them.
            if (!all.count(name)) out.push_back(std::string(kFile) + ": overlay " + name + " is in no template");
            else checkEntry("overlay " + name, all, entry);
        }
    }
    return out;
}

}  // namespace velkaro
