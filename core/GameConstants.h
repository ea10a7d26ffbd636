#pragma once

#include <string_view>

namespace velkaro {

// Scene names and saved-progress keys that every part of the game shares.
class GameConstants {
public:
    GameConstants() = delete;

    static constexpr std::string_view PLAYER_TAG = "Player";

    static constexpr std::string_view SCENE_SPLASH = "Splash";
    static constexpr std::string_view SCENE_MODESELECT = "ModeSelect";
    static constexpr std::string_view SCENE_MAIN = "MainScene";

    static constexpr std::string_view PPKEY_HISCORE = "Player_HiScore";
    static constexpr std::string_view PPKEY_RONIN_MODE_UNLOCKED = "RoninUnlocked";
    static constexpr std::string_view PPKEY_HIGHEST_LEVEL = "HighestLevelReached";
};

}  // namespace velkaro
