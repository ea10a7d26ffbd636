/*
 * Declares the game's side of the probe interface that the headless runner works through. It has
 * no fields of its own: answers come from the game's live state, so Boot has to run before the
 * questions about screens.
 */
#pragma once

#include "players/GameProbe.h"

namespace velkaro {

// The headless runner's view of this game.
class VelkaroProbe : public GameProbe {
public:
    void Boot(engine::World& world, const HeadlessOptions& options) override;
    std::filesystem::path AssetsFolder(std::string_view requested) override;
    bool MenuOpen(std::string_view screenClass) override;
    engine::Button* FindButton(std::string_view screen, std::string_view handler) override;
    std::string ModeName() override;
    bool EnemyLive() override;
    void OpenScreens(std::vector<ScreenView>& views, std::span<const std::string_view> read) override;
    std::int32_t LevelScore() override;
};

}  // namespace velkaro
