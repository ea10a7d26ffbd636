#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlDevicePanel.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindow.h"

namespace engine {

class World;

// The game on a desktop: its window, the platform that reads the window's input, the wearable's
// panel over it, and the drawing of every frame at the frame's present step. It must outlive the
// world it draws.
class SdlFrontEnd {
public:
    // Throws SdlError when there is no display.
    explicit SdlFrontEnd(const std::string& title, std::string fontFile = VELKARO_FONT);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // A platform reading this window's input, for a world's services: the panel has the first look
    // at it, and the mouse turns the virtual head while that is the chosen device.
    std::unique_ptr<SdlPlatform> MakePlatform();
    // The rows of the panel, one for each device of the world's SwitchableWearable.
    SdlDevicePanel& Panel() { return panel_; }
    // Asked each frame while the panel is shown for a picture to draw under it (a QR code's
    // modules, row by row, and a caption; a second code beside it; a note under both); a size of 0
    // draws none.
    struct PanelPicture {
        int size = 0;
        std::vector<bool> dark;
        std::string caption;
        int secondSize = 0;
        std::vector<bool> secondDark;
        std::string secondCaption;
        std::string note;
    };
    void SetPanelPicture(std::function<PanelPicture()> picture) { picture_ = std::move(picture); }
    SdlRenderer& Renderer() { return renderer_; }
    const SdlWindow& Window() const { return *window_; }
    // From now on, each of the world's frames that shows something new is drawn and shown at its
    // present step; a still screen stays as it was drawn.
    void DrawEvery(World& world);
    // Waits for the next frame and gives the wall-clock time since the last call (the first gives
    // one sixtieth of a second), at most a tenth of a second so that a stall does not jump the game
    // ahead. A frame falls due a sixtieth of a second after the last, or sooner when input comes
    // (an event of the window's, or a Waker's call), so that what the player does is heard without
    // waiting for the picture; never sooner than kQuickestFrame after the last.
    double NextFrameTime();
    // Wakes NextFrameTime's wait from any thread: for input that arrives beside SDL's events (a
    // head tracker's datagrams, a phone's messages). Valid for as long as SDL's events are.
    std::function<void()> Waker();

    static constexpr double kFrame = 1.0 / 60;
    static constexpr double kQuickestFrame = 1.0 / 500;
    static constexpr double kLongestFrame = 0.1;

    // This user's folder for the game's saved files, made when missing; empty when SDL has none.
    static std::filesystem::path PrefsFolder();

private:
    std::unique_ptr<SdlWindow> window_;
    SdlRenderer renderer_;
    SdlDevicePanel panel_;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t lastDraw_ = 0;
    // A wake is on its way: the waker pushes one event until the frame it wakes begins.
    std::shared_ptr<std::atomic<bool>> wakePending_ = std::make_shared<std::atomic<bool>>(false);
    bool exposed_ = true;  // the window lost its picture, or never had one
    std::function<PanelPicture()> picture_;
};

}  // namespace engine
