#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/RadarOverlay.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/sdl/ScreenFit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {
namespace {

constexpr Color kBars{0, 0, 0, 1};
constexpr Color kRadarDisc{0.14f, 0.18f, 0.24f, 0.8f};
constexpr Color kRadarCentre{1, 1, 1, 0.9f};
constexpr Color kRadarMarker{0.9f, 0.15f, 0.1f, 1};
constexpr Color kPanelShade{0, 0, 0, 0.7f};
constexpr Color kPanel{0.16f, 0.19f, 0.3f, 1};
constexpr Color kPanelText{1, 1, 1, 1};
constexpr float kPanelLine = 56;
constexpr float kUnusableShade = 0.45f;
constexpr float kRadarSize = 420;
constexpr float kRadarTop = 660;  // below the HUD's top rows, above its radar button

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

bool UnderCanvas(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), text_(renderer, std::move(fontFile)) {}

void SdlRenderer::Fill(const Rect& area, Color color) {
    if (color.a <= 0 || area.width <= 0 || area.height <= 0) return;
    SDL_Color c = ToSdl(color);
    // An opaque rectangle is copied, not blended: much the cheaper on a software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{area.x, area.y, area.width, area.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::Disc(Vector2 centre, float radius, Color color) {
    constexpr int kSegments = 40;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(kSegments * 3);
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 2 * 3.14159265f * static_cast<float>(i) / kSegments;
        float a1 = 2 * 3.14159265f * static_cast<float>(i + 1) / kSegments;
        vertices.push_back({{centre.x, centre.y}, c, {0, 0}});
        vertices.push_back({{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)}, c, {0, 0}});
        vertices.push_back({{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)}, c, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

Rect SdlRenderer::RadarArea(const RadarOverlay& radar) {
    if (UnderCanvas(radar.Object())) return ScreenLayout::RectOf(radar.Object());
    return {(ScreenLayout::kWidth - kRadarSize) / 2, kRadarTop, kRadarSize, kRadarSize};
}

void SdlRenderer::DrawRadar(const RadarOverlay& radar, const ScreenFit& fit) {
    Rect area = fit.ToOutput(RadarArea(radar));
    Vector2 centre = area.Centre();
    float radius = std::min(area.width, area.height) / 2;
    if (radius <= 0) return;
    Disc(centre, radius, kRadarDisc);
    Disc(centre, radius * 0.05f, kRadarCentre);
    // Up the screen is the way the centre object faces; a bearing turns clockwise from it.
    for (const auto& marker : radar.Markers()) {
        float along = radar.range > 0 ? std::min(marker.distance / radar.range, 1.0f) * radius * 0.88f : 0;
        float angle = marker.bearing * 3.14159265f / 180.0f;
        Disc({centre.x + std::sin(angle) * along, centre.y - std::cos(angle) * along}, radius * 0.08f, kRadarMarker);
    }
}

namespace {
Rect PanelBox(std::size_t lines) {
    float height = kPanelLine * 1.5f * static_cast<float>(lines) + kPanelLine;
    return {80, (ScreenLayout::kHeight - height) / 2, ScreenLayout::kWidth - 160, height};
}
}  // namespace

Rect SdlRenderer::PanelLineArea(std::size_t line, std::size_t lines) {
    Rect box = PanelBox(lines);
    return {box.x + 40, box.y + kPanelLine / 2 + static_cast<float>(line) * kPanelLine * 1.5f, box.width - 80,
            kPanelLine * 1.5f};
}

void SdlRenderer::DrawPanel(const ScreenFit& fit) {
    Fill(fit.Area(), kPanelShade);
    Fill(fit.ToOutput(PanelBox(panelText_.size())), kPanel);
    for (std::size_t i = 0; i < panelText_.size(); ++i)
        text_.Draw(panelText_[i], kPanelLine * fit.Scale(), kPanelText, fit.ToOutput(PanelLineArea(i, panelText_.size())));
    if (pictureSize_ <= 0 || picture_.size() != static_cast<std::size_t>(pictureSize_) * pictureSize_) return;
    // Under the panel, light with a quiet zone of four modules round it, as cameras expect.
    Rect box = PanelBox(panelText_.size());
    float top = box.y + box.height + 24;
    float side = std::min(ScreenLayout::kHeight - top - 24 - kPanelLine * 1.5f, box.width * 0.75f);
    if (side <= 0) return;
    float module = side / static_cast<float>(pictureSize_ + 8);
    Rect square{(ScreenLayout::kWidth - side) / 2, top, side, side};
    Fill(fit.ToOutput(square), kPanelText);
    for (int y = 0; y < pictureSize_; ++y)
        for (int x = 0; x < pictureSize_; ++x)
            if (picture_[static_cast<std::size_t>(y * pictureSize_ + x)])
                Fill(fit.ToOutput({square.x + (x + 4) * module, square.y + (y + 4) * module, module, module}), kBars);
    text_.Draw(pictureCaption_, kPanelLine * 0.6f * fit.Scale(), kPanelText,
               fit.ToOutput({box.x, top + side, box.width, kPanelLine * 1.5f}));
}

void SdlRenderer::Draw(World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    ScreenFit fit(w, h);
    SDL_Color bars = ToSdl(kBars);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
    SDL_RenderClear(renderer_);

    // Under the screens, so that a menu opened over play hides it.
    for (RadarOverlay* radar : world.FindObjectsOfType<RadarOverlay>())
        if (radar->Enabled()) DrawRadar(*radar, fit);
    for (const auto& e : ScreenLayout::Elements(world)) {
        if (e.opacity <= 0) continue;
        Rect area = fit.ToOutput(e.rect);
        if (auto* image = e.object->GetComponent<Image>(); image && image->Enabled()) {
            Color c = image->color;
            c.a *= e.opacity;
            if (auto* button = e.object->GetComponent<Button>(); button && (!button->Usable() || !e.interactable)) {
                c.r *= kUnusableShade;
                c.g *= kUnusableShade;
                c.b *= kUnusableShade;
            }
            Fill({area.x, area.y, area.width * image->FillAmount(), area.height}, c);
        }
        if (auto* text = e.object->GetComponent<Text>(); text && text->Enabled()) {
            Color c = text->color;
            c.a *= e.opacity;
            text_.Draw(text->text, text->fontSize * fit.Scale(), c, area);
        }
    }
    if (const WearableDevice* wearable = world.GetServices().wearable.get(); wearable && wearable->PanelShown())
        DrawPanel(fit);
}

}  // namespace engine
