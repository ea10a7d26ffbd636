#include "engine/sdl/SdlFrontEnd.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/scene/World.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/MouseLook.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"

namespace engine {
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
    platform->SetMouseLook([] { return World::HasCurrent() ? MouseLook::InPlay(World::Current()) : nullptr; });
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
            renderer_.SetPanelSecondPicture(p.secondSize, std::move(p.secondDark), std::move(p.secondCaption), std::move(p.note));
        }
        // Frames come faster than the eye needs when input is quick: the picture is drawn at most
        // sixty times a second (a millisecond's grace keeps a frame a little early from halving it).
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        if (lastDraw_ != 0 && static_cast<double>(now - lastDraw_) / frequency < kFrame - 0.001) return;
        // Drawing a still screen again only costs: a software renderer would spend a quarter of
        // a core on it. The window's own loss of its picture (shown again, resized) redraws too.
        if (!renderer_.Changed(world) && !exposed_) return;
        exposed_ = false;
        lastDraw_ = now;
        renderer_.Draw(world);
        SDL_RenderPresent(window_->Renderer());
    });
}

double SdlFrontEnd::NextFrameTime() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto since = [&](std::uint64_t then) { return static_cast<double>(SDL_GetPerformanceCounter() - then) / frequency; };
    if (lastFrame_ == 0) {
        lastFrame_ = SDL_GetPerformanceCounter();
        wakePending_->store(false);
        return kFrame;
    }
    for (double elapsed = since(lastFrame_); elapsed < kFrame; elapsed = since(lastFrame_)) {
        if (elapsed < kQuickestFrame) {
            SDL_Delay(static_cast<Uint32>(std::ceil((kQuickestFrame - elapsed) * 1000)));
            continue;
        }
        // Whole milliseconds; the last fraction of one is waited for in the next turn.
        const int wait = static_cast<int>((kFrame - elapsed) * 1000);
        if (SDL_WaitEventTimeout(nullptr, std::max(wait, 1)) == 1) break;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - lastFrame_) / frequency;
    lastFrame_ = now;
    // Cleared before the frame reads its input, so that a wake for input that comes later is
    // never lost.
    wakePending_->store(false);
    return std::min(elapsed, kLongestFrame);
}

std::function<void()> SdlFrontEnd::Waker() {
    static const Uint32 kWake = SDL_RegisterEvents(1);
    return [pending = wakePending_] {
        if (kWake == static_cast<Uint32>(-1) || pending->exchange(true)) return;
        SDL_Event e{};
        e.type = kWake;
        SDL_PushEvent(&e);
    };
}

std::filesystem::path SdlFrontEnd::PrefsFolder() {
    char* path = SDL_GetPrefPath("Velkaro", "Velkaro");
    if (!path) return {};
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace engine
