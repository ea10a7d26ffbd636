/*
 * Turns key presses and clicks into choices on the wearable's connection panel, speaks the outcome
 * and describes the panel for display. Input enters through Take, which acts only while the
 * current world's wearable is a SwitchableWearable with its panel shown, and leads to Choose or
 * MoveFocus. Choose stores the row's number in Prefs, and ChooseSaved applies it again in a later
 * run. Row states are asked of their callbacks each time a view or a spoken line is made, so they
 * are not cached here.
 */
#include "engine/sdl/SdlDevicePanel.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/store/Prefs.h"
#include "engine/wearable/SwitchableWearable.h"

namespace engine {
namespace {
constexpr const char* kTitle = "Choose your head tracking:";
constexpr const char* kCancel = "Escape: cancel";

// Pressing one of these alone must not set off the spoken help, or Shift+Tab would start it at the
// Shift.
bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
        case SDLK_LGUI: case SDLK_RGUI: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_MODE: return true;
        default: return false;
    }
}

void SayOnPanel(const std::string& text) {
    if (!World::HasCurrent()) return;
    if (auto& speech = World::Current().GetServices().speech) speech->Speak(text, true);
}
}  // namespace

// The row's index is what the wearable's Choose receives and, plus one, what is saved, so the
// order of the calls matters.
void SdlDevicePanel::Add(std::string label, std::function<State()> state) {
    rows_.push_back({std::move(label), std::move(state)});
}

// Take compares `key` with SDL's key code, which for a letter is the lower-case character. The
// panel's own keys are tested first, so a digit from 1 to 9 or a space would never reach `action`.
void SdlDevicePanel::AddKey(char key, std::string hint, std::function<void()> action, std::function<bool()> offered) {
    keys_.push_back({key, std::move(hint), std::move(action), std::move(offered)});
}

PanelView SdlDevicePanel::View() const {
    PanelView view{kTitle, {}, std::nullopt, kCancel};
    for (const Key& k : keys_)
        if (k.Offered()) view.footer += "   " + k.hint;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        State state = rows_[i].state ? rows_[i].state() : State();
        view.rows.push_back({std::to_string(i + 1) + "  " + rows_[i].label, state.text, state.problem});
    }
    if (SwitchableWearable* wearable = Wearable()) view.chosen = wearable->Chosen();
    return view;
}

std::vector<std::string> SdlDevicePanel::Lines() const {
    PanelView view = View();
    std::vector<std::string> lines{view.title};
    for (const auto& row : view.rows) lines.push_back(row.state.empty() ? row.label : row.label + ": " + row.state);
    lines.push_back(view.footer);
    return lines;
}

void SdlDevicePanel::ChooseSaved() {
    SwitchableWearable* wearable = Wearable();
    // The one attempt is used up only once the panel is shown, so earlier calls do no harm.
    if (savedTried_ || !wearable || !wearable->PanelShown()) return;
    savedTried_ = true;
    std::int32_t saved = Prefs::GetInt(kSavedChoice, 0);
    // Saved numbers count from 1, and 0 means none. With three rows, 3 chooses index 2 and 4 is
    // ignored; a choice already made wins.
    if (saved >= 1 && static_cast<std::size_t>(saved) <= rows_.size() && !wearable->Chosen())
        wearable->Choose(static_cast<std::size_t>(saved - 1));
}

// `index` must be below the number of rows. Index 1 of three gives "2, label: state, 2 of 3".
std::string SdlDevicePanel::RowLine(std::size_t index) const {
    const Row& row = rows_[index];
    State state = row.state ? row.state() : State();
    std::string line = std::to_string(index + 1) + ", " + row.label;
    if (!state.text.empty()) line += ": " + state.text;
    return line + ", " + std::to_string(index + 1) + " of " + std::to_string(rows_.size());
}

void SdlDevicePanel::MoveFocus(int step) {
    if (rows_.empty()) return;
    const int count = static_cast<int>(rows_.size());
    // Without a focus, a step forward lands on the first row and a step back on the last.
    int at = focus_ ? static_cast<int>(*focus_) + step : (step > 0 ? 0 : count - 1);
    // The remainder of a negative number is negative, hence the added count: with three rows, -1
    // becomes 2.
    focus_ = static_cast<std::size_t>((at % count + count) % count);
    SayOnPanel(RowLine(*focus_));
}

void SdlDevicePanel::Choose(SwitchableWearable& wearable, std::size_t index) {
    // A refused choice leaves the focus and the saved number as they were.
    if (index >= rows_.size() || !wearable.Choose(index)) return;
    focus_ = index;
    Prefs::SetInt(SdlDevicePanel::kSavedChoice, static_cast<std::int32_t>(index + 1));
    Prefs::Save();
    // A device that cannot listen says why: the panel stays for another choice.
    State state = rows_[index].state ? rows_[index].state() : State();
    if (state.problem)
        SayOnPanel(rows_[index].label + " cannot be used: " + state.text);
    else
        SayOnPanel(rows_[index].label + " chosen" + (state.text.empty() ? "" : ": " + state.text));
}

// True means the panel has consumed the event; while it is shown that holds for every key press,
// even one that does nothing.
bool SdlDevicePanel::Take(const SDL_Event& e) {
    SwitchableWearable* wearable = Wearable();
    if (!wearable || !wearable->PanelShown()) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) wearable->CancelPanel();
            else if (key >= SDLK_1 && key <= SDLK_9) Choose(*wearable, static_cast<std::size_t>(key - SDLK_1));
            else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) Choose(*wearable, static_cast<std::size_t>(key - SDLK_KP_1));
            else if ((key == SDLK_TAB && !shift) || key == SDLK_DOWN || key == SDLK_RIGHT) MoveFocus(1);
            else if (key == SDLK_TAB || key == SDLK_UP || key == SDLK_LEFT) MoveFocus(-1);
            else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
                // With no row in focus, Enter moves to the first and speaks it, so nothing is
                // chosen unheard.
                if (focus_) Choose(*wearable, *focus_);
                else MoveFocus(1);
            } else if (auto own = std::find_if(keys_.begin(), keys_.end(),
                                               [key](const Key& k) { return key == static_cast<SDL_Keycode>(k.key) && k.Offered(); });
                       own != keys_.end()) {
                // A held key acts once; its repeats still end in this branch and so don't bring up
                // the help.
                if (!e.key.repeat) own->action();
            } else if (!e.key.repeat && !IsModifier(key)) {
                std::string help = std::string("Press a row's number, or Tab to go through them. ") + kCancel;
                for (const Key& k : keys_)
                    if (k.Offered()) help += ". " + k.hint;
                SayOnPanel(help);
            }
            return true;
        }
        // A touch ends wherever it began; only its start is the panel's.
        case SDL_FINGERDOWN: return true;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            Vector2 at = window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // The row count and `pictured_` determine the areas, so they must match what was drawn
            // for clicks to hit the right row.
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (SdlRenderer::PanelRowArea(i, rows_.size(), pictured_).Contains(at)) Choose(*wearable, i);
            return true;
        }
        default: return false;
    }
}

// Null without a world, or when the wearable is absent or of another type. It is looked up on
// every call, so no pointer outlives its world.
SwitchableWearable* SdlDevicePanel::Wearable() {
    if (!World::HasCurrent()) return nullptr;
    return dynamic_cast<SwitchableWearable*>(World::Current().GetServices().wearable.get());
}

}  // namespace engine
