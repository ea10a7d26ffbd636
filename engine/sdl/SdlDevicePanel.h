#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

typedef union SDL_Event SDL_Event;

namespace engine {

class SdlWindow;
class SwitchableWearable;
class VirtualHeadWearable;

// The wearable's connection panel on the desktop, over the game while it is shown: a title, one
// numbered row for each device the world's SwitchableWearable holds (in its order) with what state
// it is in, and how to cancel. A click on a row or its number key chooses that device; the back
// key cancels. While shown it takes every key and click: the panel is the system's, not the game's.
class SdlDevicePanel {
public:
    // The window must outlive this.
    explicit SdlDevicePanel(const SdlWindow& window) : window_(window) {}

    // The next device's row; `state` says what it is doing now (none says nothing).
    void Add(std::string label, std::function<std::string()> state = {});
    std::vector<std::string> Lines() const;
    // The platform's first look at an event: true when the panel took it.
    bool Take(const SDL_Event& e);

    // The current world's wearable when it is one to choose among.
    static SwitchableWearable* Wearable();
    // The chosen device when it is the mouse's head and the panel is not in the way.
    static VirtualHeadWearable* ChosenHead();

private:
    struct Row {
        std::string label;
        std::function<std::string()> state;
    };

    const SdlWindow& window_;
    std::vector<Row> rows_;
};

}  // namespace engine
