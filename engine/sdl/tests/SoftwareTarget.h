#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>

#include <SDL.h>

namespace engine::test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}

inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// SDL's software renderer drawing into a surface of its own: no display needed.
class SoftwareTarget {
public:
    SoftwareTarget(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    bool Ok() const { return surface_ && renderer_; }

    Rgb At(int x, int y) const {
        auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the box, right and bottom edges outside, are not near the colour.
    int Differing(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(At(x, y), colour, tolerance)) ++n;
        return n;
    }
    // For looking at a drawing by eye.
    bool SaveBmp(const char* file) const { return SDL_SaveBMP(surface_, file) == 0; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace engine::test
