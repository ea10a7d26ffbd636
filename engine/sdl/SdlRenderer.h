#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/Rect.h"

struct SDL_Renderer;

namespace engine {

class RadarOverlay;
class ScreenFit;
class World;

// Draws the screen's elements through an SDL renderer, the reference layout scaled to fit its
// output: first every shown radar overlay as a disc with a marker for each tracked object around
// the centre; over it images as rectangles of their colour up to their fill amount, darker on a
// button that is not usable, texts in one font, each at its groups' opacity; over it all, while
// the wearable's connection panel is shown, the panel's notice.
class SdlRenderer {
public:
    // The renderer stays the caller's and must outlive this.
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);

    // Clears the output and draws the frame; presenting it is the caller's.
    void Draw(World& world);
    // What the connection panel says while it is shown, one line per entry.
    void SetPanelText(std::vector<std::string> lines) { panelText_ = std::move(lines); }
    // A square of dark and light modules (a QR code, row by row) drawn under the panel with a line
    // under it; an empty one draws nothing.
    void SetPanelPicture(int size, std::vector<bool> dark, std::string caption) {
        pictureSize_ = size;
        picture_ = std::move(dark);
        pictureCaption_ = std::move(caption);
    }

    // Where a radar is drawn in the layout: its own rectangle when it lies under a canvas, else
    // the middle of the screen, between the HUD's top rows and its radar button.
    static Rect RadarArea(const RadarOverlay& radar);
    // Where the panel's line `line` of `lines` is drawn in the layout.
    static Rect PanelLineArea(std::size_t line, std::size_t lines);

private:
    void Fill(const Rect& area, Color color);
    void Disc(Vector2 centre, float radius, Color color);
    void DrawRadar(const RadarOverlay& radar, const ScreenFit& fit);
    void DrawPanel(const ScreenFit& fit);

    SDL_Renderer* renderer_;
    SdlText text_;
    std::vector<std::string> panelText_{"Connect your head tracker"};
    int pictureSize_ = 0;
    std::vector<bool> picture_;
    std::string pictureCaption_;
};

}  // namespace engine
