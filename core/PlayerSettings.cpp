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

int Stored(const PlayerSetting& s) { return engine::Prefs::GetInt(s.key, s.defaultValue); }

float Share(std::string_view key) { return static_cast<float>(PlayerSettings::Get(key)) / 100.0f; }

// The wearable row last handed to the device: it is chosen again only when the setting changes,
// so that a choice made since on the connection panel stands.
int appliedRow = -1;

engine::Services* CurrentServices() { return engine::World::HasCurrent() ? &engine::World::Current().GetServices() : nullptr; }

engine::SwitchableWearable* Switchable() {
    engine::Services* services = CurrentServices();
    return services ? dynamic_cast<engine::SwitchableWearable*>(services->wearable.get()) : nullptr;
}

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
    int bound = code == engine::Platform::kDefaultBinding ? platform.Binding(kind, action) : code;
    std::string name = platform.BindingName(kind, bound);
    return name.empty() ? "default" : name;
}

}  // namespace

std::span<const PlayerSetting> PlayerSettings::All() { return kSettings; }

const PlayerSetting* PlayerSettings::Find(std::string_view key) {
    for (const auto& s : kSettings)
        if (s.key == key) return &s;
    return nullptr;
}

int PlayerSettings::Get(std::string_view key) {
    const PlayerSetting* s = Find(key);
    if (!s) return 0;
    return std::clamp(Stored(*s), s->min, s->max);
}

void PlayerSettings::Set(std::string_view key, int value) {
    const PlayerSetting* s = Find(key);
    if (!s) return;
    engine::Prefs::SetInt(s->key, std::clamp(value, s->min, s->max));
    engine::Prefs::Save();
    Apply();
}

int PlayerSettings::Step(std::string_view key) {
    const PlayerSetting* s = Find(key);
    if (!s) return 0;
    if (s->shown == Shown::Key || s->shown == Shown::Button) return Get(key);
    int next = Get(key) + s->step;
    int max = s->max;
    // Round the wearables there are, never back to none chosen.
    if (s->shown == Shown::Wearable) {
        engine::SwitchableWearable* wearable = Switchable();
        if (!wearable || wearable->Count() == 0) return Get(key);
        max = static_cast<int>(wearable->Count());
        if (next > max) next = 1;
    }
    Set(key, next > max ? s->min : next);
    return Get(key);
}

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
    for (const auto& s : kSettings)
        if (BindingOf(s.key, kind, action) && engine::Prefs::HasKey(s.key)) engine::Prefs::SetInt(s.key, s.defaultValue);
    engine::Prefs::Save();
    Apply();
}

std::string PlayerSettings::Label(std::string_view key) {
    const PlayerSetting* s = Find(key);
    if (!s) return {};
    int v = Get(key);
    std::string value;
    switch (s->shown) {
        case Shown::Percent: value = std::to_string(v) + "%"; break;
        case Shown::OnOff: value = v ? "on" : "off"; break;
        case Shown::Signed: value = (v > 0 ? "+" : "") + std::to_string(v); break;
        case Shown::Backend: value = v ? "built-in" : "system"; break;
        case Shown::Number: value = std::to_string(v); break;
        case Shown::Wearable: value = WearableName(v); break;
        case Shown::Key:
        case Shown::Button: value = BindingName(key, v); break;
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
    appliedRow = -1;
    Apply();
}

void PlayerSettings::Apply() {
    if (!engine::World::HasCurrent()) return;
    engine::Services& services = engine::World::Current().GetServices();
    if (services.audio) {
        services.audio->SetMasterVolume(Share("MasterVolume"));
        for (const auto& [key, group] : kGroups) services.audio->SetGroupVolume(group, Share(key));
        services.audio->SetHrtf(Get("HrtfOn") != 0);
    }
    if (services.speech) {
        bool on = Get("SpeechOn") != 0;
        if (!on) services.speech->Stop();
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
        for (const auto& s : kSettings)
            if (BindingOf(s.key, kind, action)) services.platform->Bind(kind, action, Get(s.key));
    }
    if (services.wearable)
        services.wearable->SetMouseLook(static_cast<float>(Get("MouseSensitivity")) / 100.0f, Get("MouseInverted") != 0);
    // The device chosen last, so that the panel need not ask again; switched at once when changed.
    if (engine::SwitchableWearable* wearable = Switchable()) {
        int row = Get("HeadTracking");
        if (row != appliedRow && row >= 1 && static_cast<std::size_t>(row) <= wearable->Count() &&
            wearable->Chosen() != static_cast<std::size_t>(row - 1))
            wearable->Choose(static_cast<std::size_t>(row - 1));
        appliedRow = row;
    }
}

}  // namespace velkaro
