#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/PanelView.h"

typedef union SDL_Event SDL_Event;

namespace engine {

class SdlWindow;
class SwitchableWearable;

// The wearable's connection panel on the desktop, over the game while it is shown: a title, one
// numbered row for each device the world's SwitchableWearable holds (in its order) with what state
// it is in, and how to cancel. A click on a row or its number key chooses that device; Tab and the
// arrows move along the rows and Enter or Space chooses the one said; the back key cancels. Each
// key is answered aloud: the row reached, the device chosen, or why the one chosen cannot work.
// While shown it takes every key and click: the panel is the system's, not the game's.
// The choice is saved with the progress ("HeadTracking", the row's number) and made again the
// next time the panel is shown in a later run.
class SdlDevicePanel {
public:
    // What a device is doing now; a problem is told apart from a state.
    struct State {
        State(std::string t = {}, bool p = false) : text(std::move(t)), problem(p) {}
        State(const char* t) : text(t) {}
        std::string text;
        bool problem = false;
    };
    static constexpr const char* kSavedChoice = "HeadTracking";

    // The window must outlive this.
    explicit SdlDevicePanel(const SdlWindow& window) : window_(window) {}

    // The next device's row; `state` says what it is doing now (none says nothing).
    void Add(std::string label, std::function<State()> state = {});
    // The panel as it is drawn.
    PanelView View() const;
    // The same as lines of text, to be read out.
    std::vector<std::string> Lines() const;
    // While the panel is shown for the first time in this run, makes the saved choice again.
    void ChooseSaved();
    // The platform's first look at an event: true when the panel took it.
    bool Take(const SDL_Event& e);
    // A key of a device's own beside the rows' numbers (a lower-case letter), named in the footer
    // and taken while `offered` says so (always without it).
    void AddKey(char key, std::string hint, std::function<void()> action, std::function<bool()> offered = {});
    // Whether a picture is drawn under the panel, which then stands higher.
    void SetPictured(bool pictured) { pictured_ = pictured; }

    // The current world's wearable when it is one to choose among.
    static SwitchableWearable* Wearable();

private:
    struct Row {
        std::string label;
        std::function<State()> state;
    };

    // Chooses the row and says what came of it.
    void Choose(SwitchableWearable& wearable, std::size_t index);
    void MoveFocus(int step);
    std::string RowLine(std::size_t index) const;

    const SdlWindow& window_;
    struct Key {
        char key;
        std::string hint;
        std::function<void()> action;
        std::function<bool()> offered;
        bool Offered() const { return !offered || offered(); }
    };

    std::vector<Row> rows_;
    std::vector<Key> keys_;
    std::optional<std::size_t> focus_;
    bool savedTried_ = false;
    bool pictured_ = false;
};

}  // namespace engine
