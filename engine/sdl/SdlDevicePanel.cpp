#include "engine/sdl/SdlDevicePanel.h"

#include <SDL.h>

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"

namespace engine {
namespace {
constexpr const char* kTitle = "Choose your head tracking:";
constexpr const char* kCancel = "Escape: cancel";
}  // namespace

void SdlDevicePanel::Add(std::string label, std::function<std::string()> state) {
    rows_.push_back({std::move(label), std::move(state)});
}

std::vector<std::string> SdlDevicePanel::Lines() const {
    std::vector<std::string> lines{kTitle};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::string line = std::to_string(i + 1) + "  " + rows_[i].label;
        if (rows_[i].state)
            if (std::string state = rows_[i].state(); !state.empty()) line += ": " + state;
        lines.push_back(line);
    }
    lines.push_back(kCancel);
    return lines;
}

bool SdlDevicePanel::Take(const SDL_Event& e) {
    SwitchableWearable* wearable = Wearable();
    if (!wearable || !wearable->PanelShown()) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) wearable->CancelPanel();
            else if (key >= SDLK_1 && key <= SDLK_9) wearable->Choose(static_cast<std::size_t>(key - SDLK_1));
            else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) wearable->Choose(static_cast<std::size_t>(key - SDLK_KP_1));
            return true;
        }
        // A touch ends wherever it began; only its start is the panel's.
        case SDL_FINGERDOWN: return true;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            Vector2 at = window_.ToLayout({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            std::size_t lines = rows_.size() + 2;
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (SdlRenderer::PanelLineArea(i + 1, lines).Contains(at)) wearable->Choose(i);
            return true;
        }
        default: return false;
    }
}

SwitchableWearable* SdlDevicePanel::Wearable() {
    if (!World::HasCurrent()) return nullptr;
    return dynamic_cast<SwitchableWearable*>(World::Current().GetServices().wearable.get());
}

VirtualHeadWearable* SdlDevicePanel::ChosenHead() {
    SwitchableWearable* wearable = Wearable();
    if (!wearable || wearable->PanelShown() || !wearable->Chosen()) return nullptr;
    return dynamic_cast<VirtualHeadWearable*>(&wearable->Device(*wearable->Chosen()));
}

}  // namespace engine
