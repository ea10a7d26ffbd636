#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/GameSettings.h"
#include "engine/platform/Platform.h"

namespace velkaro {

// One of the player's settings: an integer kept in the saved-progress store under `key`.
struct PlayerSetting {
    enum class Shown { Percent, OnOff, Signed, Backend, Number, Wearable, Key, Button, Difficulty };
    std::string_view key;
    std::string_view label;  // as the settings screen says it
    int defaultValue;
    int min;
    int max;
    int step;  // Left and Right move it by this; a press moves it on, from max back round to min
               // (a volume to its first step: a press never silences)
    Shown shown;
};

// The player's settings, saved with the progress, and what they change: the audio device's volumes
// per group and its HRTF, the speech device, the platform's vibration, keys and buttons, and the
// wearable: the mouse's head and which device the head is tracked by. Their defaults change
// nothing. "HeadTracking" is the connection panel's row the player last chose (0 for none yet).
class PlayerSettings {
public:
    static std::span<const PlayerSetting> All();
    static const PlayerSetting* Find(std::string_view key);

    // The stored value held within its range, or the default.
    static int Get(std::string_view key);
    // Stores, saves and applies it, held within its range.
    static void Set(std::string_view key, int value);
    // Moves it on by its step and returns the new value.
    static int Step(std::string_view key);
    // What a press would make it, and what Left (-1) or Right (+1) would: no wrap, held in range.
    static int Stepped(std::string_view key);
    static int Adjusted(std::string_view key, int direction);
    // The value would leave the player hearing nothing: a volume that all speech goes through at
    // 0, or speech off.
    static bool Silences(std::string_view key, int value);
    // Why `code` cannot do the binding's action ("J is the Block key already"), or empty.
    static std::string BindingRefused(std::string_view key, int code);
    // "Master volume: 80", "Captions: on", "Cut key: Space".
    static std::string Label(std::string_view key);
    static std::string Label(std::string_view key, int value);

    // A key or controller button bound to an action: its kind and action, false for other settings.
    // A press on its button waits for the key or button to bind instead of stepping.
    static bool BindingOf(std::string_view key, engine::BindingKind& kind, engine::BoundAction& action);
    // Every key and button back to its default.
    static void ResetBindings();

    // At start: every stored value out of range is reported (and used held within it), then all
    // are applied.
    static void Load();
    // Hands every setting to its device.
    static void Apply();

    // The difficulty chosen, among the content's (the design's values where it has none to give).
    static const GameSettings::Difficulty& ChosenDifficulty();
    // How fast play runs, as the world's time scale in a round: 0.75 to 1.
    static double PlaySpeed();
};

}  // namespace velkaro
