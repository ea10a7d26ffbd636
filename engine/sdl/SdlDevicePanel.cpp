#include "engine/sdl/SdlDevicePanel.h"

#include <SDL.h>

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/store/Prefs.h"
#include "engine/wearable/SwitchableWearable.h"

namespace engine {
namespace {
constexpr const char* kTitle = "Choose your head tracking:";
constexpr const char* kCancel = "Escape: cancel";
}  // namespace

void SdlDevicePanel::Add(std::string label, std::function<State()> state) {
    rows_.push_back({std::move(label), std::move(state)});
}

PanelView SdlDevicePanel::View() const {
    PanelView view{kTitle, {}, std::nullopt, kCancel};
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
    if (savedTried_ || !wearable || !wearable->PanelShown()) return;
    savedTried_ = true;
    std::int32_t saved = Prefs::GetInt(kSavedChoice, 0);
    if (saved >= 1 && static_cast<std::size_t>(saved) <= rows_.size() && !wearable->Chosen())
        wearable->Choose(static_cast<std::size_t>(saved - 1));
}

namespace {
void Remember(SwitchableWearable& wearable, std::size_t index) {
    if (!wearable.Choose(index)) return;
    Prefs::SetInt(SdlDevicePanel::kSavedChoice, static_cast<std::int32_t>(index + 1));
    Prefs::Save();
}
}  // namespace

bool SdlDevicePanel::Take(const SDL_Event& e) {
    SwitchableWearable* wearable = Wearable();
    if (!wearable || !wearable->PanelShown()) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) wearable->CancelPanel();
            else if (key >= SDLK_1 && key <= SDLK_9) Remember(*wearable, static_cast<std::size_t>(key - SDLK_1));
            else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) Remember(*wearable, static_cast<std::size_t>(key - SDLK_KP_1));
            return true;
        }
        // A touch ends wherever it began; only its start is the panel's.
        case SDL_FINGERDOWN: return true;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            Vector2 at = window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (SdlRenderer::PanelRowArea(i, rows_.size(), pictured_).Contains(at)) Remember(*wearable, i);
            return true;
        }
        default: return false;
    }
}

SwitchableWearable* SdlDevicePanel::Wearable() {
    if (!World::HasCurrent()) return nullptr;
    return dynamic_cast<SwitchableWearable*>(World::Current().GetServices().wearable.get());
}

}  // namespace engine
