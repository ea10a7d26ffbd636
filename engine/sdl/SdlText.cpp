#include "engine/sdl/SdlText.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Log.h"

namespace engine {
namespace {
// Lines come and go with scores and timers; past this many the cache starts afresh.
constexpr std::size_t kMaxLines = 256;
// The smallest a text is shrunk to, in output pixels; a longer text wraps onto more lines instead.
constexpr int kLegiblePixels = 14;
}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, std::string fontFile) : renderer_(renderer), fontFile_(std::move(fontFile)) {
    // SDL2_ttf counts its users; each text drawer is one.
    initialised_ = TTF_Init() == 0;
    if (!initialised_) {
        Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
        failed_ = true;
    }
}

SdlText::~SdlText() {
    for (auto& [key, texture] : lines_) SDL_DestroyTexture(texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
}

TTF_Font* SdlText::Font(int size) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    if (failed_) return nullptr;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), size);
    if (!font) {
        Log::Error("Text cannot be drawn: the font '" + fontFile_ + "' does not open: " + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[size] = font;
    return font;
}

void SdlText::Draw(const std::string& text, float size, Color color, const Rect& area, bool underline) {
    int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
    if (text.empty() || color.a <= 0) return;
    TTF_Font* font = Font(pixels);
    if (!font) return;
    TTF_SetFontStyle(font, underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    // A line too long for its area breaks into lines when the area is tall enough for two, or
    // when shrinking it to fit would make it too small to read.
    const float legible = static_cast<float>(std::min(pixels, std::max(kLegiblePixels, pixels * 3 / 4)));
    int width = 0;
    bool wrap = text.find('\n') != std::string::npos;
    if (!wrap && TTF_SizeUTF8(font, text.c_str(), &width, nullptr) == 0)
        wrap = width > area.width && (area.height >= 2 * TTF_FontLineSkip(font) ||
                                      area.width * static_cast<float>(pixels) < legible * static_cast<float>(width));
    int wrapWidth = wrap ? std::max(1, static_cast<int>(area.width)) : 0;
    auto key = std::make_tuple(text, pixels * 2 + (underline ? 1 : 0), wrapWidth);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        // Drawn white and tinted on the way out, so one texture serves every colour.
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = wrap ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrapWidth)
                                    : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        if (!surface) return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!texture) return;
        if (lines_.size() >= kMaxLines) {
            for (auto& [k, t] : lines_) SDL_DestroyTexture(t);
            lines_.clear();
        }
        it = lines_.emplace(key, texture).first;
    }
    SDL_Texture* texture = it->second;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    float shrink = w > area.width && w > 0 ? area.width / static_cast<float>(w) : 1.0f;
    if (wrap && h * shrink > area.height && h > 0)
        shrink = std::max(area.height / static_cast<float>(h), legible / static_cast<float>(pixels));
    SDL_FRect target{area.x + (area.width - w * shrink) / 2, area.y + (area.height - h * shrink) / 2, w * shrink,
                     h * shrink};
    // A text drawn at its own size lands on whole pixels: a renderer that samples the nearest texel
    // repeats a column through the letters of a copy placed between pixels.
    if (shrink == 1.0f) {
        target.x = std::round(target.x);
        target.y = std::round(target.y);
    }
    auto channel = [](float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(texture, channel(color.a));
    SDL_RenderCopyF(renderer_, texture, nullptr, &target);
}

}  // namespace engine
