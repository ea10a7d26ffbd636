#include "engine/sdl/SdlFrontEnd.h"

#include <algorithm>

#include <SDL.h>

#include "engine/scene/World.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"

namespace engine {
namespace {
constexpr double kFastestFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;
}  // namespace

namespace {
int NoteExposure(void* exposed, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event != SDL_WINDOWEVENT_MOVED &&
        e->window.event != SDL_WINDOWEVENT_ENTER && e->window.event != SDL_WINDOWEVENT_LEAVE)
        *static_cast<bool*>(exposed) = true;
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) *static_cast<bool*>(exposed) = true;
    return 1;
}
}  // namespace

SdlFrontEnd::SdlFrontEnd(const std::string& title, std::string fontFile)
    : window_(SdlWindow::Open(title)), renderer_(window_->Renderer(), std::move(fontFile)), panel_(*window_) {
    SDL_AddEventWatch(&NoteExposure, &exposed_);
}

SdlFrontEnd::~SdlFrontEnd() { SDL_DelEventWatch(&NoteExposure, &exposed_); }

std::unique_ptr<SdlPlatform> SdlFrontEnd::MakePlatform() {
    auto platform = std::make_unique<SdlPlatform>(*window_);
    platform->SetEventTaker([this](const SDL_Event& e) { return panel_.Take(e); });
    // A menu's buttons want the pointer: the head holds the mouse only in play.
    platform->SetMouseLook([] {
        VirtualHeadWearable* head = SdlDevicePanel::ChosenHead();
        return head && ScreenLayout::MenuOpen(World::Current()) ? nullptr : head;
    });
    platform->SetHeadTracked([] {
        SwitchableWearable* wearable = SdlDevicePanel::Wearable();
        return wearable && wearable->Chosen() &&
               !dynamic_cast<VirtualHeadWearable*>(&wearable->Device(*wearable->Chosen()));
    });
    return platform;
}

void SdlFrontEnd::DrawEvery(World& world) {
    world.Present().Add([this, &world] {
        if (SdlDevicePanel::Wearable()) {
            panel_.ChooseSaved();
            renderer_.SetPanel(panel_.View());
        }
        if (picture_) {
            PanelPicture p = picture_();
            panel_.SetPictured(p.size > 0);
            renderer_.SetPanelPicture(p.size, std::move(p.dark), std::move(p.caption));
        }
        // Drawing a still screen again only costs: a software renderer would spend a quarter of
        // a core on it. The window's own loss of its picture (shown again, resized) redraws too.
        if (!renderer_.Changed(world) && !exposed_) return;
        exposed_ = false;
        renderer_.Draw(world);
        SDL_RenderPresent(window_->Renderer());
    });
}

double SdlFrontEnd::NextFrameTime() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (lastFrame_ == 0) {
        lastFrame_ = now;
        return kFastestFrame;
    }
    double elapsed = static_cast<double>(now - lastFrame_) / frequency;
    if (elapsed < kFastestFrame) {
        SDL_Delay(static_cast<Uint32>((kFastestFrame - elapsed) * 1000));
        now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - lastFrame_) / frequency;
    }
    lastFrame_ = now;
    return std::min(elapsed, kLongestFrame);
}

std::filesystem::path SdlFrontEnd::PrefsFolder() {
    char* path = SDL_GetPrefPath("Velkaro", "Velkaro");
    if (!path) return {};
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace engine
