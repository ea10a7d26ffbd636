#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class World;
}  // namespace engine

namespace velkaro {

struct HeadlessOptions;

// What the headless runner needs to ask the game: how to start it, and the few pieces of its state
// that script waits and presses look at. The runner knows nothing else of the game, so it can be
// tested with a fake.
class GameProbe {
public:
    virtual ~GameProbe() = default;

    // Registers the game's component kinds, sets the world's resource library and scene builder,
    // and loads options.startScene at once (outside any frame).
    virtual void Boot(engine::World& world, const HeadlessOptions& options) = 0;
    // The content folder a run reads: `requested` (--assets) when given, else the game's own.
    virtual std::filesystem::path AssetsFolder(std::string_view requested) { return std::filesystem::path(requested); }

    // A live instance of the screen class has an active object.
    virtual bool MenuOpen(std::string_view screenClass) = 0;
    // The button on the open screen `screen` whose click runs `handler` (the name of a method that
    // its template binds, such as "OnPlay_Pressed", or that a component adds at run time, such as
    // "OpenWebsite"); nullptr when there is none. When several run it, a usable one wins;
    // the one returned may still be inactive or not usable, and the runner then fails the press.
    virtual engine::Button* FindButton(std::string_view screen, std::string_view handler) = 0;
    // The mode manager's current mode type: "None", "Splash", "ModeSelect" or "Main".
    virtual std::string ModeName() = 0;
    // The enemy spawner's current enemy is a live enemy.
    virtual bool EnemyLive() = 0;

    // What a player sees of an open screen: its class, the handlers of its usable buttons and the
    // texts of its active labels, one a line.
    struct ScreenView {
        std::string screen;
        std::vector<std::string> buttons;
        std::string text;
    };
    // Every screen whose object is active, in the order they were made, into `views` (reused from the
    // last look, as looking is done several times a second). Only the screens of a class that `read`
    // names have their buttons and texts filled in: the built-in player only glances at the others,
    // and reading the play screen's whole tree at every look cost more than the rest of its play.
    virtual void OpenScreens(std::vector<ScreenView>& views, std::span<const std::string_view> /*read*/) { views.clear(); }
    // The score of the level being played, as the HUD shows it; for the built-in player's summary.
    virtual std::int32_t LevelScore() { return 0; }
};

}  // namespace velkaro
