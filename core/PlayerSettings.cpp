/*
 * Keeps the player's settings as one table of integer rows and turns each stored number into a
 * value in range, a spoken label, a next value or a device state. A change goes through Set, which
 * clamps it, writes and saves it in Prefs, then calls Apply; Apply reads the rows back and hands
 * them to the audio, speech, platform and wearable services of the current world. Load is the way
 * in at start: it reports bad values, drops unusable bindings and then applies. Prefs holds the
 * values themselves, and the one other state kept here is the wearable row last handed over.
 */
#include "core/PlayerSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Platform.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/speech/FallbackSpeech.h"
#include "engine/store/Prefs.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/WearableDevice.h"

namespace velkaro {

namespace {

using Shown = PlayerSetting::Shown;

// The key's text carries meaning beyond the store: BindingOf reads "Key" or "Button" at its front
// followed by an action name, and Apply, Share and kGroups look rows up by the exact spelling.
// Binding rows have step 0 because Stepped and Adjusted leave them alone, and -1 marks a binding
// still at its default. The 9 on "HeadTracking" merely bounds what is stored; the wearables
// present set the real limit when it is moved.
constexpr std::array kSettings{
    PlayerSetting{"MasterVolume", "Master volume", 100, 0, 100, 10, Shown::Percent},
    PlayerSetting{"VoiceVolume", "Voice volume", 100, 0, 100, 10, Shown::Percent},
    PlayerSetting{"EffectsVolume", "Effects volume", 100, 0, 100, 10, Shown::Percent},
    PlayerSetting{"AmbienceVolume", "Ambience volume", 100, 0, 100, 10, Shown::Percent},
    PlayerSetting{"SpeechOn", "Speech", 1, 0, 1, 1, Shown::OnOff},
    PlayerSetting{"SpeechRate", "Speech rate", 0, -100, 100, 20, Shown::Signed},
    PlayerSetting{"SpeechBackend", "Speech voice", 0, 0, 1, 1, Shown::Backend},
    PlayerSetting{"HrtfOn", "3D sound (HRTF)", 1, 0, 1, 1, Shown::OnOff},
    PlayerSetting{"VibrationOn", "Vibration", 1, 0, 1, 1, Shown::OnOff},
    PlayerSetting{"CaptionsOn", "Captions", 1, 0, 1, 1, Shown::OnOff},
    // An index into the content's difficulties, whose second is the design's.
    PlayerSetting{"Difficulty", "Difficulty", 1, 0, 2, 1, Shown::Difficulty},
    PlayerSetting{"GameSpeed", "Game speed", 100, 75, 100, 5, Shown::Percent},
    PlayerSetting{"MouseSensitivity", "Mouse sensitivity", 20, 5, 60, 5, Shown::Number},
    PlayerSetting{"MouseInverted", "Invert mouse", 0, 0, 1, 1, Shown::OnOff},
    PlayerSetting{"TurnSpeed", "Turn speed", 90, 30, 360, 30, Shown::Number},
    PlayerSetting{"HeadTracking", "Head tracking", 0, 0, 9, 1, Shown::Wearable},
    PlayerSetting{"KeyCut", "Cut key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"KeyBlock", "Block key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"KeyRecentre", "Recentre key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"KeyTurnLeft", "Turn left key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"KeyTurnRight", "Turn right key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"KeyDuck", "Duck key", -1, -1, std::numeric_limits<std::int32_t>::max(), 0, Shown::Key},
    PlayerSetting{"ButtonCut", "Cut button", -1, -1, 255, 0, Shown::Button},
    PlayerSetting{"ButtonBlock", "Block button", -1, -1, 255, 0, Shown::Button},
    PlayerSetting{"ButtonRecentre", "Recentre button", -1, -1, 255, 0, Shown::Button},
    PlayerSetting{"ButtonDuck", "Duck button", -1, -1, 255, 0, Shown::Button},
};

// The names are what remains of a setting's key once "Key" or "Button" is cut off, so they must
// match the rows above letter for letter; a row without a match here is not treated as a binding.
constexpr std::array<std::pair<std::string_view, engine::BoundAction>, 6> kActions{{
    {"Cut", engine::BoundAction::Cut},
    {"Block", engine::BoundAction::Block},
    {"Recentre", engine::BoundAction::Recentre},
    {"TurnLeft", engine::BoundAction::TurnLeft},
    {"TurnRight", engine::BoundAction::TurnRight},
    {"Duck", engine::BoundAction::Duck},
}};

// The mix's groups each volume turns up or down.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kGroups{{
    {"VoiceVolume", "Speech"},
    {"EffectsVolume", "Cues"},
    {"EffectsVolume", "Own"},
    {"AmbienceVolume", "Ambience"},
}};

// Not clamped, so that Load can still see and report a value outside the range; other readers go
// through Get.
int Stored(const PlayerSetting& s) { return engine::Prefs::GetInt(s.key, s.defaultValue); }

// A percentage as a factor: 80 gives 0.8. A misspelt key would give 0, since Get returns 0 for a
// key it does not find.
float Share(std::string_view key) { return static_cast<float>(PlayerSettings::Get(key)) / 100.0f; }

// The wearable row last handed to the device: it is chosen again only when the setting changes,
// so that a choice made since on the connection panel stands.
int appliedRow = -1;

// Null when no world is running; each service inside can be missing too, so callers test both.
engine::Services* CurrentServices() { return engine::World::HasCurrent() ? &engine::World::Current().GetServices() : nullptr; }

engine::SwitchableWearable* Switchable() {
    engine::Services* services = CurrentServices();
    // Null as well when the wearable is absent or of a class that holds no list of devices.
    return services ? dynamic_cast<engine::SwitchableWearable*>(services->wearable.get()) : nullptr;
}

// Rows count from 1 and devices from 0, so row 2 names Device(1). A saved row beyond the devices
// present, such as 5 with three of them, still gets a readable name: "device 5".
std::string WearableName(int row) {
    if (row == 0) return "asked";
    engine::SwitchableWearable* wearable = Switchable();
    if (wearable && static_cast<std::size_t>(row) <= wearable->Count())
        return wearable->Device(static_cast<std::size_t>(row - 1)).Name();
    return "device " + std::to_string(row);
}

std::string BindingName(std::string_view key, int code) {
    engine::BindingKind kind;
    engine::BoundAction action;
    engine::Services* services = CurrentServices();
    if (!PlayerSettings::BindingOf(key, kind, action) || !services || !services->platform) return "default";
    engine::Platform& platform = *services->platform;
    // A row left at its default shows the key the platform really uses for the action, not the -1
    // that is stored.
    int bound = code == engine::Platform::kDefaultBinding ? platform.Binding(kind, action) : code;
    std::string name = platform.BindingName(kind, bound);
    return name.empty() ? "default" : name;
}

// A saved key or button the platform has no name for (a code past its keyboard's) does nothing
// a player can find, and its name would be no text: it goes back to its default, said in the log.
void ResetUnnamedBindings() {
    engine::Services* services = CurrentServices();
    if (!services || !services->platform) return;
    const engine::Platform& platform = *services->platform;
    bool reset = false;
    for (const auto& s : kSettings) {
        engine::BindingKind kind;
        engine::BoundAction action;
        // A binding never saved stands at its default, so there is nothing to put back.
        if (!PlayerSettings::BindingOf(s.key, kind, action) || !engine::Prefs::HasKey(s.key)) continue;
        const int code = PlayerSettings::Get(s.key);
        // A platform that names none of its keys (a headless one) has nothing to check against.
        if (code < 0 || platform.BindingName(kind, platform.Binding(kind, action)).empty() ||
            !platform.BindingName(kind, code).empty())
            continue;
        engine::Prefs::ReportProblem("Settings: the saved \"" + std::string(s.key) + "\" is " + std::to_string(code) +
                                     ", which names no " + (kind == engine::BindingKind::Key ? "key" : "button") +
                                     "; it is back to its default");
        // Written straight to Prefs, as Set would save and apply once per row; the save follows
        // the loop, and Load applies afterwards.
        engine::Prefs::SetInt(s.key, s.defaultValue);
        reset = true;
    }
    if (reset) engine::Prefs::Save();
}

const GameSettings::Difficulty& DifficultyAt(int index) {
    // Static, because the function returns a reference that must outlive the call.
    static const GameSettings::Difficulty designs{"Normal"};
    const GameSettings* settings = nullptr;
    try {
        settings = &GameSettings::Current();
    } catch (const GameSettingsError&) {
        return designs;  // the boot has refused such content already; a test's world may have none
    }
    const auto& all = settings->difficulties;
    // Must come before the clamp below, whose upper bound would be -1 for an empty list, under its
    // lower bound of 0.
    if (all.empty()) return designs;
    // The row allows 0 to 2 whatever the content holds: with two difficulties, a saved 2 gives the
    // second.
    return all[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(all.size()) - 1))];
}

}  // namespace

const GameSettings::Difficulty& PlayerSettings::ChosenDifficulty() { return DifficultyAt(Get("Difficulty")); }

double PlayerSettings::PlaySpeed() { return static_cast<double>(Get("GameSpeed")) / 100.0; }

std::span<const PlayerSetting> PlayerSettings::All() { return kSettings; }

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown key
// gives null.
const PlayerSetting* PlayerSettings::Find(std::string_view key) {
    for (const auto& s : kSettings)
        if (s.key == key) return &s;
    return nullptr;
}

int PlayerSettings::Get(std::string_view key) {
    const PlayerSetting* s = Find(key);
    if (!s) return 0;
    // Clamped on reading without writing back: a saved game speed of 50 reads as 75 while the
    // store keeps 50 until the setting is next set.
    return std::clamp(Stored(*s), s->min, s->max);
}

void PlayerSettings::Set(std::string_view key, int value) {
    const PlayerSetting* s = Find(key);
    if (!s) return;
    // Stored before Apply runs, because Apply takes its values from Prefs and not from an
    // argument.
    engine::Prefs::SetInt(s->key, std::clamp(value, s->min, s->max));
    engine::Prefs::Save();
    Apply();
}

int PlayerSettings::Step(std::string_view key) {
    Set(key, Stepped(key));
    // Read back, so that the caller gets the value as Set clamped it.
    return Get(key);
}

namespace {

// The wearables there are, 1 to their count, never back to none chosen; none at all: 0.
int WearableRows() {
    engine::SwitchableWearable* wearable = Switchable();
    return wearable ? static_cast<int>(wearable->Count()) : 0;
}

}  // namespace

int PlayerSettings::Stepped(std::string_view key) {
    const PlayerSetting* s = Find(key);
    if (!s) return 0;
    const int now = Get(key);
    if (s->shown == Shown::Key || s->shown == Shown::Button) return now;
    int next = now + s->step;
    if (s->shown == Shown::Wearable) {
        const int rows = WearableRows();
        if (rows == 0) return now;
        // With three wearables the presses go 1, 2, 3, 1; from 0, none chosen yet, the first press
        // gives 1.
        return next > rows ? 1 : next;
    }
    if (next <= s->max) return next;
    // A volume at 100 would become 110, so it goes round to 0 + 10 = 10, while a mouse sensitivity
    // at 60 would become 65 and goes round to its minimum, 5.
    return s->shown == Shown::Percent ? std::min(s->max, s->min + s->step) : s->min;
}

int PlayerSettings::Adjusted(std::string_view key, int direction) {
    const PlayerSetting* s = Find(key);
    if (!s) return 0;
    const int now = Get(key);
    if (s->shown == Shown::Key || s->shown == Shown::Button) return now;
    // A direction of 0 counts as Right. At the ends the value stays put: a speech rate of -100
    // moved left gives -120, held at -100.
    const int next = now + (direction < 0 ? -s->step : s->step);
    if (s->shown == Shown::Wearable) {
        const int rows = WearableRows();
        // The test for no rows also keeps the clamp valid, as its bounds would otherwise be 1 and
        // 0. Left from 0 lands on 1, so a move never returns to none chosen.
        return rows == 0 ? now : std::clamp(next, 1, rows);
    }
    return std::clamp(next, s->min, s->max);
}

bool PlayerSettings::Silences(std::string_view key, int value) {
    // Master counts beside voice because Apply multiplies the two for the speech device. Effects
    // and ambience play no part in that product, so they may go to 0.
    return value == 0 && (key == "MasterVolume" || key == "VoiceVolume" || key == "SpeechOn");
}

std::string PlayerSettings::BindingRefused(std::string_view key, int code) {
    engine::BindingKind kind;
    engine::BoundAction action;
    engine::Services* services = CurrentServices();
    // Empty also means there was nothing to check: the setting is no binding, or there is no
    // platform to ask.
    if (!BindingOf(key, kind, action) || !services || !services->platform) return {};
    const engine::Platform& platform = *services->platform;
    // The fixed keys below are compared by the platform's names for them, so these strings have to
    // match its spelling exactly.
    const std::string name = platform.BindingName(kind, code);
    // The keys and buttons that work every screen are nobody's to take.
    static constexpr std::string_view kFocusKeys[] = {"Tab", "Return", "Up", "Down", "Left", "Right"};
    static constexpr std::string_view kFocusButtons[] = {"A", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
    if (kind == engine::BindingKind::Key && name == "Escape") return "Escape goes back";
    if (kind == engine::BindingKind::Button && (name == "B" || name == "Start")) return name + " goes back";
    // The head's turns and duck are theirs only in play, where the arrows and the d-pad move no focus.
    const bool movesHead = action == engine::BoundAction::TurnLeft || action == engine::BoundAction::TurnRight ||
                           action == engine::BoundAction::Duck;
    // Duck may therefore take "Down" but not "Tab", while Cut is refused both.
    for (std::string_view focus : kind == engine::BindingKind::Key ? std::span<const std::string_view>(kFocusKeys)
                                                                   : std::span<const std::string_view>(kFocusButtons))
        if (name == focus && !(movesHead && focus != "Tab" && focus != "Return" && focus != "A"))
            return name + " moves between buttons and presses them";
    for (const auto& s : kSettings) {
        engine::BindingKind otherKind;
        engine::BoundAction other;
        // The row's own key is skipped, so binding it again to what it already has is accepted.
        // Keys and buttons are numbered apart, so the same code in the other kind is no clash.
        if (s.key == key || !BindingOf(s.key, otherKind, other) || otherKind != kind) continue;
        // Asks the platform for the live binding rather than the stored value, which for a row at
        // its default is -1 and would hide the clash.
        if (platform.Binding(kind, other) == code) return name + " is the " + std::string(s.label) + " already";
    }
    return {};
}

// "KeyTurnLeft" gives the kind Key and the action TurnLeft. The kind may already be written when
// the result is false, so callers use neither output unless it is true.
bool PlayerSettings::BindingOf(std::string_view key, engine::BindingKind& kind, engine::BoundAction& action) {
    std::string_view rest;
    if (key.starts_with("Key")) {
        kind = engine::BindingKind::Key;
        rest = key.substr(3);
    } else if (key.starts_with("Button")) {
        kind = engine::BindingKind::Button;
        rest = key.substr(6);
    } else {
        return false;
    }
    for (const auto& [name, a] : kActions)
        if (name == rest) {
            action = a;
            return true;
        }
    return false;
}

void PlayerSettings::ResetBindings() {
    engine::BindingKind kind;
    engine::BoundAction action;
    // Rows never saved are passed over, so no needless defaults enter the store; one save and one
    // Apply then serve all the rows.
    for (const auto& s : kSettings)
        if (BindingOf(s.key, kind, action) && engine::Prefs::HasKey(s.key)) engine::Prefs::SetInt(s.key, s.defaultValue);
    engine::Prefs::Save();
    Apply();
}

std::string PlayerSettings::Label(std::string_view key) { return Label(key, Get(key)); }

// Takes the value apart from the stored one, so a label can be made for a value not yet set, such
// as one from Stepped or Adjusted. The value is used as given, without clamping.
std::string PlayerSettings::Label(std::string_view key, int v) {
    const PlayerSetting* s = Find(key);
    if (!s) return {};
    std::string value;
    switch (s->shown) {
        case Shown::Percent: value = std::to_string(v) + "%"; break;
        case Shown::OnOff: value = v ? "on" : "off"; break;
        // 20 reads "+20" and -20 reads "-20"; 0 gets no sign.
        case Shown::Signed: value = (v > 0 ? "+" : "") + std::to_string(v); break;
        case Shown::Backend: value = v ? "built-in" : "system"; break;
        case Shown::Number: value = std::to_string(v); break;
        case Shown::Wearable: value = WearableName(v); break;
        case Shown::Key:
        case Shown::Button: value = BindingName(key, v); break;
        case Shown::Difficulty: value = DifficultyAt(v).name; break;
    }
    return std::string(s->label) + ": " + value;
}

void PlayerSettings::Load() {
    for (const auto& s : kSettings) {
        int stored = Stored(s);
        if (stored < s.min || stored > s.max)
            engine::Prefs::ReportProblem("Settings: the saved \"" + std::string(s.key) + "\" is " + std::to_string(stored) +
                                         ", outside " + std::to_string(s.min) + " to " + std::to_string(s.max) + "; using " +
                                         std::to_string(std::clamp(stored, s.min, s.max)));
    }
    // Has to run before Apply, or the platform would be bound to a code it has no name for.
    ResetUnnamedBindings();
    // No stored row reads as -1, since Get holds it within 0 to 9, so the Apply that follows looks
    // at the saved wearable afresh.
    appliedRow = -1;
    Apply();
}

void PlayerSettings::Apply() {
    // Without a world there is no device to set; the values stay in Prefs for a later Apply.
    if (!engine::World::HasCurrent()) return;
    engine::Services& services = engine::World::Current().GetServices();
    if (services.audio) {
        services.audio->SetMasterVolume(Share("MasterVolume"));
        // "EffectsVolume" appears twice in the table and so sets two groups, "Cues" and "Own", to
        // the same share.
        for (const auto& [key, group] : kGroups) services.audio->SetGroupVolume(group, Share(key));
        services.audio->SetHrtf(Get("HrtfOn") != 0);
    }
    if (services.speech) {
        bool on = Get("SpeechOn") != 0;
        if (!on) services.speech->Stop();
        // The speech device gets a single volume, so master is folded in here: voice at 50 and
        // master at 80 give 0.5 * 0.8 = 0.4.
        services.speech->SetVolume(on ? Share("VoiceVolume") * Share("MasterVolume") : 0.0f);
        services.speech->SetRate(Get("SpeechRate"));
        if (auto* fallback = dynamic_cast<engine::FallbackSpeech*>(services.speech.get()))
            fallback->PreferSecond(Get("SpeechBackend") == 1);
    }
    if (services.platform) services.platform->SetVibrationOn(Get("VibrationOn") != 0);
    if (services.platform) services.platform->SetTurnSpeed(static_cast<float>(Get("TurnSpeed")));
    if (services.platform) {
        engine::BindingKind kind;
        engine::BoundAction action;
        // Rows at their default are handed over too, as -1, so that a binding put back by
        // ResetBindings replaces the one the platform had.
        for (const auto& s : kSettings)
            if (BindingOf(s.key, kind, action)) services.platform->Bind(kind, action, Get(s.key));
    }
    if (services.wearable)
        services.wearable->SetMouseLook(static_cast<float>(Get("MouseSensitivity")) / 100.0f, Get("MouseInverted") != 0);
    // The device chosen last, so that the panel need not ask again; switched at once when changed.
    if (engine::SwitchableWearable* wearable = Switchable()) {
        int row = Get("HeadTracking");
        // Row 0 means none chosen, and a row past the count has no device behind it; neither
        // switches anything. A device already in use is not chosen a second time.
        if (row != appliedRow && row >= 1 && static_cast<std::size_t>(row) <= wearable->Count() &&
            wearable->Chosen() != static_cast<std::size_t>(row - 1))
            wearable->Choose(static_cast<std::size_t>(row - 1));
        // Noted even when nothing was switched, so a saved row whose wearable is absent is not
        // tried again each time some other setting changes.
        appliedRow = row;
    }
}

}  // namespace velkaro
