#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/sdl/PanelView.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/Rect.h"

struct SDL_Renderer;

namespace engine {

class RadarOverlay;
class ScreenFit;
class World;

// Draws the screen's elements through an SDL renderer, the reference layout scaled to fit its
// output: first every shown radar overlay as a disc with a marker for each tracked object around
// the centre, in its RadarMark's colour; over it images as rectangles of their colour up to their
// fill amount over a dimmed track (or as the symbol their shape names), darker on a button that is
// not usable, texts in one font, each at its groups' opacity; over it all, while the wearable's
// connection panel is shown, the panel's notice.
class SdlRenderer {
public:
    // The renderer stays the caller's and must outlive this.
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);

    // Clears the output and draws the frame; presenting it is the caller's.
    void Draw(World& world);
    // Whether the frame Draw would draw differs from the one this last answered for: every
    // element's place, opacity, colours, fill, symbol and text, the radars' markers, the panel and
    // the output's size. A still screen need not be drawn again.
    bool Changed(World& world);
    // What the connection panel shows while it is shown.
    void SetPanel(PanelView view) { panel_ = std::move(view); }
    // A square of dark and light modules (a QR code, row by row) drawn under the panel with a line
    // under it; an empty one draws nothing.
    void SetPanelPicture(int size, std::vector<bool> dark, std::string caption) {
        pictureSize_ = size;
        picture_ = std::move(dark);
        pictureCaption_ = std::move(caption);
    }
    // A second, smaller square beside the first with its own line under it, and a note under both.
    void SetPanelSecondPicture(int size, std::vector<bool> dark, std::string caption, std::string note) {
        secondSize_ = size;
        second_ = std::move(dark);
        secondCaption_ = std::move(caption);
        pictureNote_ = std::move(note);
    }

    // Where a radar is drawn in the layout: its own rectangle when it lies under a canvas, else
    // the middle of the screen, between the HUD's top rows and its radar button.
    static Rect RadarArea(const RadarOverlay& radar);
    // Where the panel's row `row` of `rows`, a button, is drawn in the layout; the panel stands
    // higher while a picture is shown under it.
    static Rect PanelRowArea(std::size_t row, std::size_t rows, bool pictured = false);
    // Where the picture under a panel of `rows` rows is drawn in the layout, its quiet zone
    // included; with a second picture, the first stands left of it.
    static Rect PanelPictureArea(std::size_t rows, bool second = false);
    static Rect PanelSecondPictureArea(std::size_t rows);

private:
    void Fill(const Rect& area, Color color);
    void Disc(Vector2 centre, float radius, Color color);
    void Triangles(const std::vector<Vector2>& points, Color color);
    // A bar `thickness` wide from `from` to `to`.
    void Bar(Vector2 from, Vector2 to, float thickness, Color color);
    // The symbol named by an image's shape, in `area`; false for a shape it does not know.
    bool Symbol(const std::string& shape, const Rect& area, Color color);
    void DrawRadar(const RadarOverlay& radar, const ScreenFit& fit);
    void DrawPanel(const ScreenFit& fit);
    // A QR code's modules in `square`, inside a light quiet zone of four modules, as cameras expect.
    void DrawCode(int size, const std::vector<bool>& dark, const Rect& square, const ScreenFit& fit);

    SDL_Renderer* renderer_;
    SdlText text_;
    std::uint64_t lastSignature_ = 0;
    PanelView panel_{"Connect your head tracker", {}, std::nullopt, {}};
    int pictureSize_ = 0;
    std::vector<bool> picture_;
    std::string pictureCaption_;
    int secondSize_ = 0;
    std::vector<bool> second_;
    std::string secondCaption_;
    std::string pictureNote_;
};

}  // namespace engine
