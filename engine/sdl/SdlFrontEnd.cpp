#include "engine/sdl/SdlFrontEnd.h"

#include <algorithm>

#include <SDL.h>

#include "engine/scene/World.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine {
namespace {
constexpr double kFastestFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;
}  // namespace

SdlFrontEnd::SdlFrontEnd(const std::string& title, std::string fontFile)
    : window_(SdlWindow::Open(title)), renderer_(window_->Renderer(), std::move(fontFile)), panel_(*window_) {}

std::unique_ptr<SdlPlatform> SdlFrontEnd::MakePlatform() {
    auto platform = std::make_unique<SdlPlatform>(*window_);
    platform->SetEventTaker([this](const SDL_Event& e) { return panel_.Take(e); });
    platform->SetMouseLook(&SdlDevicePanel::ChosenHead);
    return platform;
}

void SdlFrontEnd::DrawEvery(World& world) {
    world.Present().Add([this, &world] {
        if (SdlDevicePanel::Wearable()) renderer_.SetPanelText(panel_.Lines());
        if (picture_) {
            PanelPicture p = picture_();
            renderer_.SetPanelPicture(p.size, std::move(p.dark), std::move(p.caption));
        }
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
