#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/Math.h"
#include "engine/ui/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

// Text through SDL2_ttf in one font, its lines kept as textures while they are drawn.
class SdlText {
public:
    // Without a font that opens, no text is drawn; the log says so once.
    SdlText(SDL_Renderer* renderer, std::string fontFile);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Text centred in `area` (output pixels), `size` pixels tall, shrunk to fit its width; broken
    // into centred lines at its newlines, where it is too wide for an area two lines tall, or
    // where fitting it would shrink it past a legible size (it then overflows its area's height).
    void Draw(const std::string& text, float size, Color color, const Rect& area, bool underline = false);

private:
    _TTF_Font* Font(int size);

    SDL_Renderer* renderer_;
    std::string fontFile_;
    bool initialised_ = false;
    bool failed_ = false;
    std::map<int, _TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> lines_;  // text, size and style, wrap width
};

}  // namespace engine
