#pragma once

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
    // modules, row by row, and a caption); a size of 0 draws none.
    struct PanelPicture {
        int size = 0;
        std::vector<bool> dark;
        std::string caption;
    };
    void SetPanelPicture(std::function<PanelPicture()> picture) { picture_ = std::move(picture); }
    SdlRenderer& Renderer() { return renderer_; }
    const SdlWindow& Window() const { return *window_; }
    // From now on, each of the world's frames that shows something new is drawn and shown at its
    // present step; a still screen stays as it was drawn.
    void DrawEvery(World& world);
    // The wall-clock time since the last call (the first gives one sixtieth of a second), at most
    // a tenth of a second so that a stall does not jump the game ahead. Without the display's
    // pacing, waits so that frames come at most sixty a second.
    double NextFrameTime();

    // This user's folder for the game's saved files, made when missing; empty when SDL has none.
    static std::filesystem::path PrefsFolder();

private:
    std::unique_ptr<SdlWindow> window_;
    SdlRenderer renderer_;
    SdlDevicePanel panel_;
    std::uint64_t lastFrame_ = 0;
    bool exposed_ = true;  // the window lost its picture, or never had one
    std::function<PanelPicture()> picture_;
};

}  // namespace engine
