/*
 * Paints the world's current state with SDL and hashes it, so that a caller can tell a still
 * screen from a new one. Draw builds a ScreenFit from the output's size, then paints back to
 * front: radars, layout elements, and the connection panel on top. Places are worked out in layout
 * units and go through the ScreenFit to become output pixels before Fill, Disc, Triangles and Bar
 * receive them. Changed reads the same sources without painting and keeps its hash between calls.
 * What the panel shows comes from the setters and stays until replaced; its geometry follows from
 * the row count and whether a picture is shown.
 */
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/RadarMark.h"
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

// Clears the output, and also paints the dark modules in DrawCode, where kPanelText is the light
// ground. A change to either colour therefore changes the contrast of the codes.
constexpr Color kBars{0, 0, 0, 1};
constexpr Color kRadarDisc{0.14f, 0.18f, 0.24f, 0.8f};
constexpr Color kRadarCentre{1, 1, 1, 0.9f};
constexpr Color kRadarMarker{0.9f, 0.15f, 0.1f, 1};
constexpr Color kPanelShade{0, 0, 0, 0.7f};
constexpr Color kPanelShadeDeep{0, 0, 0, 1};
constexpr Color kPanel{0.16f, 0.19f, 0.3f, 1};
constexpr Color kPanelText{1, 1, 1, 1};
constexpr Color kPanelState{0.8f, 0.84f, 0.92f, 1};
constexpr Color kPanelProblem{1, 0.55f, 0.45f, 1};
constexpr Color kPanelRowFace{0.24f, 0.29f, 0.45f, 1};
constexpr Color kPanelRowEdge{0.5f, 0.56f, 0.75f, 1};
constexpr Color kPanelChosen{0.95f, 0.78f, 0.3f, 1};
constexpr float kPanelLine = 56;
constexpr float kUnusableShade = 0.45f;
// The keyboard's focus: a bright ring just outside the button, in layout pixels.
constexpr Color kFocusRing{1.0f, 0.85f, 0.2f, 1};
constexpr float kFocusRingWidth = 10;
constexpr float kTrackShade = 0.3f;
constexpr float kRadarSize = 420;
constexpr float kRadarTop = 660;  // below the HUD's top rows, above its radar button

// Clamps before scaling, because a value past 1 would not fit in eight bits: 1.2 would give 306
// and wrap to 50. Rounds to the nearest step, so 0.5 becomes 128.
Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// FNV-1a over what a frame shows: a cheap fingerprint to tell a still screen from a changed one.
class Fingerprint {
public:
    // Hashes the value's memory as it lies, so it suits types without padding, whose spare bytes
    // could differ between equal values. Rect and Color go field by field through their own
    // overloads, and a pointer counts by its address.
    template <class T>
    Fingerprint& Add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) Byte(bytes[i]);
        return *this;
    }
    Fingerprint& Add(const std::string& text) {
        // The length goes in first to mark where one text ends: without it, "ab" then "c" would
        // hash the same as "a" then "bc".
        Add(text.size());
        for (char c : text) Byte(static_cast<unsigned char>(c));
        return *this;
    }
    Fingerprint& Add(const Rect& r) { return Add(r.x).Add(r.y).Add(r.width).Add(r.height); }
    Fingerprint& Add(const Color& c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    std::uint64_t Value() const { return hash_; }

private:
    // Multiplying after each byte makes the order of bytes matter. The product is meant to
    // overflow, which for an unsigned type simply wraps.
    void Byte(unsigned char b) { hash_ = (hash_ ^ b) * 0x100000001b3ull; }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The search starts at the object itself, so a canvas on the same object counts as well as one on
// an ancestor.
bool UnderCanvas(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), text_(renderer, std::move(fontFile)) {}

void SdlRenderer::Fill(const Rect& area, Color color) {
    // Callers may pass areas that have shrunk to nothing, such as the filled part of an empty
    // gauge, without checking first.
    if (color.a <= 0 || area.width <= 0 || area.height <= 0) return;
    SDL_Color c = ToSdl(color);
    // An opaque rectangle is copied, not blended: much the cheaper on a software renderer.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{area.x, area.y, area.width, area.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::Disc(Vector2 centre, float radius, Color color) {
    // Forty triangles of 9 degrees each, all sharing the centre. The last one ends at a full turn,
    // where the first began, so the rim closes.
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

// Each run of three points is a triangle of its own, since no index list is passed: the number of
// points must be a multiple of three, and shared corners are repeated.
void SdlRenderer::Triangles(const std::vector<Vector2>& points, Color color) {
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size());
    for (Vector2 p : points) vertices.push_back({{p.x, p.y}, c, {0, 0}});
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void SdlRenderer::Bar(Vector2 from, Vector2 to, float thickness, Color color) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Two equal ends give no direction, and the division by the length below would fail.
    if (length <= 0) return;
    // Half the thickness, at right angles to the bar. From (0, 0) to (10, 0) with thickness 4 this
    // is (0, 2), so the corners lie at y = 2 and y = -2, and the ends are cut flat at x = 0 and x
    // = 10.
    float nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
    Vector2 a{from.x + nx, from.y + ny}, b{from.x - nx, from.y - ny}, c{to.x - nx, to.y - ny}, d{to.x + nx, to.y + ny};
    Triangles({a, b, c, a, c, d}, color);
}

bool SdlRenderer::Symbol(const std::string& shape, const Rect& area, Color color) {
    // Square, centred in its place, so that a stretched place keeps the symbol's proportions.
    float side = std::min(area.width, area.height);
    float x = area.x + (area.width - side) / 2, y = area.y + (area.height - side) / 2;
    // Maps the unit square, (0, 0) at the top left, onto the centred square. In an area 200 wide
    // and 100 high the side is 100 and starts 50 in from the left, so every shape below is written
    // in fractions of its side.
    auto at = [&](float u, float v) { return Vector2{x + u * side, y + v * side}; };
    if (shape == "heart") {
        // Two discs make the lobes, and the triangles fill down to the point at the bottom.
        Disc(at(0.29f, 0.36f), side * 0.24f, color);
        Disc(at(0.71f, 0.36f), side * 0.24f, color);
        Triangles({at(0.06f, 0.44f), at(0.94f, 0.44f), at(0.5f, 0.92f)}, color);
        Triangles({at(0.29f, 0.36f), at(0.71f, 0.36f), at(0.5f, 0.6f)}, color);
        return true;
    }
    if (shape == "cross") {
        Bar(at(0.2f, 0.2f), at(0.8f, 0.8f), side * 0.14f, color);
        Bar(at(0.8f, 0.2f), at(0.2f, 0.8f), side * 0.14f, color);
        return true;
    }
    if (shape == "back") {
        // The head spans 0.12 to 0.5 across and the shaft starts at 0.45, so the two overlap and
        // no seam shows between them.
        Triangles({at(0.12f, 0.5f), at(0.5f, 0.18f), at(0.5f, 0.82f)}, color);
        Fill({at(0.45f, 0.4f).x, at(0.45f, 0.4f).y, side * 0.43f, side * 0.2f}, color);
        return true;
    }
    if (shape == "lock") {
        // The shackle as three bars over the body.
        float t = side * 0.1f;
        // The uprights stop at 0.22, just where the lower edge of the crossbar lies (0.17 plus
        // half of 0.1), and the crossbar's ends match their outer sides. Below, they run to 0.48,
        // slightly into the body that starts at 0.45.
        Bar(at(0.3f, 0.48f), at(0.3f, 0.22f), t, color);
        Bar(at(0.7f, 0.48f), at(0.7f, 0.22f), t, color);
        Bar(at(0.25f, 0.17f), at(0.75f, 0.17f), t, color);
        Fill({at(0.15f, 0.45f).x, at(0.15f, 0.45f).y, side * 0.7f, side * 0.47f}, color);
        return true;
    }
    if (shape == "disc") {
        Disc(at(0.5f, 0.5f), side * 0.45f, color);
        return true;
    }
    // Nothing has been painted at this point, so Draw can fall back to a plain rectangle for the
    // same area.
    return false;
}

Rect SdlRenderer::RadarArea(const RadarOverlay& radar) {
    if (UnderCanvas(radar.Object())) return ScreenLayout::RectOf(radar.Object());
    return {(ScreenLayout::kWidth - kRadarSize) / 2, kRadarTop, kRadarSize, kRadarSize};
}

void SdlRenderer::DrawRadar(const RadarOverlay& radar, const ScreenFit& fit) {
    Rect area = fit.ToOutput(RadarArea(radar));
    Vector2 centre = area.Centre();
    // Half the shorter side, so the disc stays round and inside a rectangle that is not square.
    float radius = std::min(area.width, area.height) / 2;
    if (radius <= 0) return;
    Disc(centre, radius, kRadarDisc);
    Disc(centre, radius * 0.05f, kRadarCentre);
    // Up the screen is the way the centre object faces; a bearing turns clockwise from it.
    for (const auto& marker : radar.Markers()) {
        // Objects beyond the range are held at the rim rather than dropped. The marker's centre
        // reaches at most 0.88 of the radius and its own radius is 0.08, so it ends at 0.96,
        // inside the disc. With a range of 100, a distance of 50 lands at 0.44. A range of zero or
        // less puts every marker at the centre.
        float along = radar.range > 0 ? std::min(marker.distance / radar.range, 1.0f) * radius * 0.88f : 0;
        float angle = marker.bearing * 3.14159265f / 180.0f;
        const RadarMark* mark = marker.object ? marker.object->GetComponent<RadarMark>() : nullptr;
        // Sine goes to x and negated cosine to y because y grows downwards: bearing 0 is straight
        // up and bearing 90 is to the right.
        Disc({centre.x + std::sin(angle) * along, centre.y - std::cos(angle) * along}, radius * 0.08f,
             mark ? mark->color : kRadarMarker);
    }
}

namespace {
// The panel's parts in the layout, at sizes that stay legible in the smallest window: texts wrap
// rather than shrink.
constexpr float kPanelMargin = 40;
constexpr float kPanelTitle = 120;
constexpr float kPanelRow = 270;
constexpr float kPanelGap = 30;
constexpr float kPanelFooter = 100;
constexpr float kRowLabel = 52;  // font sizes
constexpr float kRowState = 40;
constexpr float kRowBorder = 5;

constexpr float kPictureGap = 24;
constexpr float kPictureSide = 500;   // at most, for two codes side by side; what room is left below the rows, else
constexpr float kSecondShare = 0.62f;  // the second code's side, to the first's
constexpr float kCardMargin = 30;
constexpr float kCaptionSize = 30;     // font size of the lines under the codes
constexpr float kCaptionLines = 2.6f * kCaptionSize;
constexpr float kCompactRow = 190;     // a row's height while a picture is shown: one line of label
constexpr float kTopAndBottom = 30;

float RowHeight(bool pictured) { return pictured ? kCompactRow : kPanelRow; }

// Each row brings one gap with it, and the last gap keeps the rows off the footer. Two rows take
// 80 + 120 + 2 * 300 + 100 = 900, or 740 when compact rows make room for a picture.
float BoxHeight(std::size_t rows, bool pictured) {
    return 2 * kPanelMargin + kPanelTitle + static_cast<float>(rows) * (RowHeight(pictured) + kPanelGap) + kPanelFooter;
}

// The card under the panel: the codes, a line under each, then the address and the note across.
float CardText() { return 3 * kCaptionLines + 3 * kPictureGap; }

// The side of the first code is whatever height remains after the compact panel, the margins and
// the card's texts. With many rows this reaches 0, which DrawPanel takes as no room for a code.
float CodeSide(std::size_t rows) {
    float room = ScreenLayout::kHeight - 2 * kTopAndBottom - BoxHeight(rows, true) - kPictureGap - 2 * kCardMargin - CardText();
    return std::clamp(room, 0.0f, kPictureSide);
}

// With a picture under it, the panel rises to leave it room, and both stand in the middle.
Rect PanelBox(std::size_t rows, bool pictured) {
    float height = BoxHeight(rows, pictured);
    float below = pictured ? kPictureGap + 2 * kCardMargin + CodeSide(rows) + CardText() : 0;
    // Centres the panel, or the panel and card together, but never starts above the top margin:
    // with too many rows the excess runs off the bottom. When the code takes all the room left,
    // panel and card fill the height between the two margins exactly.
    return {60, std::max(kTopAndBottom, (ScreenLayout::kHeight - height - below) / 2), ScreenLayout::kWidth - 120, height};
}

Rect Card(std::size_t rows) {
    Rect box = PanelBox(rows, true);
    return {box.x, box.y + box.height + kPictureGap, box.width, 2 * kCardMargin + CodeSide(rows) + CardText()};
}
}  // namespace

Rect SdlRenderer::PanelPictureArea(std::size_t rows, bool second) {
    Rect card = Card(rows);
    float side = CodeSide(rows);
    float secondSide = side * kSecondShare;
    // Two codes are centred as a pair with 2 * kCardMargin between them. For a side of 500 the
    // second is 310, so the pair takes 870 of the card's width. The same gap must be used in
    // PanelSecondPictureArea, which starts from this rectangle.
    float left = second ? card.x + (card.width - side - secondSide - 2 * kCardMargin) / 2 : card.x + (card.width - side) / 2;
    return {left, card.y + kCardMargin, side, side};
}

Rect SdlRenderer::PanelSecondPictureArea(std::size_t rows) {
    Rect first = PanelPictureArea(rows, true);
    float side = first.width * kSecondShare;
    return {first.x + first.width + 2 * kCardMargin, first.y, side, side};
}

Rect SdlRenderer::PanelRowArea(std::size_t row, std::size_t rows, bool pictured) {
    Rect box = PanelBox(rows, pictured);
    // `rows` sets where the whole box stands, and `row` only steps down inside it, so both must
    // match what DrawPanel uses for the rectangle to cover the drawn button. `row` is not checked
    // against `rows`.
    return {box.x + kPanelMargin,
            box.y + kPanelMargin + kPanelTitle + static_cast<float>(row) * (RowHeight(pictured) + kPanelGap),
            box.width - 2 * kPanelMargin, RowHeight(pictured)};
}

void SdlRenderer::DrawCode(int size, const std::vector<bool>& dark, const Rect& square, const ScreenFit& fit) {
    // The 8 extra modules are the quiet zone, 4 on each side. A code of 21 modules is thus divided
    // by 29, and its first module starts 4 modules in from the edge. `dark` must hold size * size
    // entries, which DrawPanel checks before it calls.
    float module = square.width / static_cast<float>(size + 8);
    Fill(fit.ToOutput(square), kPanelText);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (dark[static_cast<std::size_t>(y * size + x)])
                Fill(fit.ToOutput({square.x + (x + 4) * module, square.y + (y + 4) * module, module, module}), kBars);
}

void SdlRenderer::DrawPanel(const ScreenFit& fit) {
    const std::size_t rows = panel_.rows.size();
    // A picture counts only when its flags exactly fill the square, so DrawCode's indexing stays
    // in bounds. The default size of 0 means none.
    auto whole = [](int size, const std::vector<bool>& dark) {
        return size > 0 && dark.size() == static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    };
    const bool pictured = whole(pictureSize_, picture_);
    // The second code is placed relative to the first, so without a valid first one it is not
    // drawn.
    const bool second = pictured && whole(secondSize_, second_);
    Rect box = PanelBox(rows, pictured);
    // With a code to scan, the screen under the panel is hidden: its texts (a caption of what is
    // said) would stand beside the code's.
    Fill(fit.Area(), pictured ? kPanelShadeDeep : kPanelShade);
    Fill(fit.ToOutput(box), kPanel);
    // ToOutput scales rectangles only; font sizes are layout units too and have to be scaled
    // separately.
    const float scale = fit.Scale();
    text_.Draw(panel_.title, kPanelLine * scale, kPanelText,
               fit.ToOutput({box.x + kPanelMargin, box.y + kPanelMargin, box.width - 2 * kPanelMargin, kPanelTitle}));
    // Compact rows, their label on one line.
    const float labelSize = pictured ? 0.7f * kRowLabel : kRowLabel;
    const float labelHeight = pictured ? 1.3f * kRowLabel : 2.4f * kRowLabel;
    for (std::size_t i = 0; i < rows; ++i) {
        const PanelView::Row& row = panel_.rows[i];
        Rect area = PanelRowArea(i, rows, pictured);
        // A button: a border (gold on the chosen one) round a lighter face.
        Fill(fit.ToOutput(area), panel_.chosen == i ? kPanelChosen : kPanelRowEdge);
        Rect face{area.x + kRowBorder, area.y + kRowBorder, area.width - 2 * kRowBorder, area.height - 2 * kRowBorder};
        Fill(fit.ToOutput(face), kPanelRowFace);
        Rect label{face.x + 20, face.y + 10, face.width - 40, labelHeight};
        text_.Draw(row.label, labelSize * scale, kPanelText, fit.ToOutput(label));
        // The state takes what the label leaves of the face, less 6 at the bottom. In a full row
        // that is 260 - 10 - 124.8 - 6 = 119.2, and in a compact one 180 - 10 - 67.6 - 6 = 96.4.
        Rect state{face.x + 20, label.y + label.height, face.width - 40, face.y + face.height - label.y - label.height - 6};
        text_.Draw(row.state, kRowState * scale, row.problem ? kPanelProblem : kPanelState, fit.ToOutput(state));
    }
    text_.Draw(panel_.footer, kRowState * scale, kPanelState,
               fit.ToOutput({box.x + kPanelMargin, box.y + box.height - kPanelMargin - kPanelFooter,
                             box.width - 2 * kPanelMargin, kPanelFooter}));
    if (!pictured) return;
    // On a card of its own, so that nothing of the screen under the panel shows through.
    Rect card = Card(rows);
    Fill(fit.ToOutput(card), kPanel);
    Rect square = PanelPictureArea(rows, second);
    // The codes had no room, so their captions and the note are left out with them.
    if (square.width <= 0) return;
    DrawCode(pictureSize_, picture_, square, fit);
    const float size = kCaptionSize * scale;
    // The first code is the taller, so text placed below it clears the second as well. CardText
    // reserves three text lines from here, each with a gap.
    float under = square.y + square.height + kPictureGap;
    if (second) {
        Rect other = PanelSecondPictureArea(rows);
        DrawCode(secondSize_, second_, other, fit);
        // Each code's line under it, the address and the note across the card below.
        text_.Draw(secondCaption_, size, kPanelState,
                   fit.ToOutput({other.x - kCardMargin / 2, under, card.x + card.width - other.x, kCaptionLines}));
        text_.Draw(pictureCaption_, size, kPanelText,
                   fit.ToOutput({card.x + kCardMargin, under + kCaptionLines + kPictureGap, card.width - 2 * kCardMargin,
                                 kCaptionLines}));
    } else {
        text_.Draw(pictureCaption_, size, kPanelText,
                   fit.ToOutput({card.x + kCardMargin, under, card.width - 2 * kCardMargin, kCaptionLines}));
    }
    // The note keeps the third line in both cases; with a single code the second line stays empty.
    text_.Draw(pictureNote_, size, kPanelState,
               fit.ToOutput({card.x + kCardMargin, under + 2 * (kCaptionLines + kPictureGap), card.width - 2 * kCardMargin,
                             kCaptionLines}));
}

// Every call stores the new hash, so a change is reported once: a caller that gets true and does
// not draw will not be told again. Draw itself leaves the hash alone.
bool SdlRenderer::Changed(World& world) {
    Fingerprint f;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    f.Add(w).Add(h);
    for (RadarOverlay* radar : world.FindObjectsOfType<RadarOverlay>()) {
        // A hidden radar adds nothing, so switching it on or off shows up as its values joining or
        // leaving the hash.
        if (!radar->Enabled()) continue;
        f.Add(RadarArea(*radar));
        for (const auto& marker : radar->Markers()) {
            f.Add(marker.object).Add(marker.bearing).Add(marker.distance);
            if (const RadarMark* mark = marker.object ? marker.object->GetComponent<RadarMark>() : nullptr) f.Add(mark->color);
        }
    }
    for (const auto& e : ScreenLayout::Elements(world)) {
        f.Add(e.object).Add(e.rect).Add(e.opacity).Add(e.interactable);
        if (auto* image = e.object->GetComponent<Image>(); image && image->Enabled()) {
            f.Add(image->color).Add(image->FillAmount()).Add(image->shape);
            if (auto* button = e.object->GetComponent<Button>()) f.Add(button->Usable());
        }
        if (auto* text = e.object->GetComponent<Text>(); text && text->Enabled())
            f.Add(text->text).Add(text->color).Add(text->fontSize).Add(text->underline);
    }
    if (const WearableDevice* wearable = world.GetServices().wearable.get(); wearable && wearable->PanelShown()) {
        // No chosen row is hashed as the largest index, which no real row reaches, so it stays
        // distinct from row 0 being chosen.
        f.Add(panel_.title).Add(panel_.footer).Add(panel_.chosen.value_or(~std::size_t{0}));
        for (const auto& row : panel_.rows) f.Add(row.label).Add(row.state).Add(row.problem);
        f.Add(pictureSize_).Add(pictureCaption_).Add(secondSize_).Add(secondCaption_).Add(pictureNote_);
        for (bool dark : picture_) f.Add(dark);
        for (bool dark : second_) f.Add(dark);
    }
    const bool changed = f.Value() != lastSignature_;
    lastSignature_ = f.Value();
    return changed;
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
        // A fully faded element is skipped whole, its focus ring included.
        if (e.opacity <= 0) continue;
        Rect area = fit.ToOutput(e.rect);
        if (auto* image = e.object->GetComponent<Image>(); image && image->Enabled()) {
            Color c = image->color;
            c.a *= e.opacity;
            // The image darkens when the button itself is unusable or when the element is not
            // interactable. Only the colour is scaled, so opacity stays as it was, and the text
            // keeps its full colour.
            if (auto* button = e.object->GetComponent<Button>(); button && (!button->Usable() || !e.interactable)) {
                c.r *= kUnusableShade;
                c.g *= kUnusableShade;
                c.b *= kUnusableShade;
            }
            // Symbols ignore the fill amount; an unknown shape name is drawn as a rectangle like
            // an empty one.
            if (image->shape.empty() || !Symbol(image->shape, area, c)) {
                // A part-filled image is a gauge: the track it empties from stays in view.
                const float filled = area.width * image->FillAmount();
                // With a width of 200 and a fill of 0.25, the first 50 pixels take the full colour
                // and the other 150 the dimmed track. The two parts lie side by side rather than
                // overlapping, so a translucent colour is not blended twice.
                if (filled < area.width)
                    Fill({area.x + filled, area.y, area.width - filled, area.height},
                         {c.r * kTrackShade, c.g * kTrackShade, c.b * kTrackShade, c.a});
                Fill({area.x, area.y, filled, area.height}, c);
            }
        }
        if (auto* text = e.object->GetComponent<Text>(); text && text->Enabled()) {
            Color c = text->color;
            c.a *= e.opacity;
            text_.Draw(text->text, text->fontSize * fit.Scale(), c, area, text->underline);
        }
        // The top and bottom strips are longer by a ring's width at each end and cover the
        // corners; the side strips span only the element's height. At a scale of 0.5 the ring is 5
        // pixels wide. It is drawn with its element, so later elements may cover it.
        if (auto* button = e.object->GetComponent<Button>(); button && button->focused) {
            float ring = kFocusRingWidth * fit.Scale();
            Fill({area.x - ring, area.y - ring, area.width + 2 * ring, ring}, kFocusRing);
            Fill({area.x - ring, area.y + area.height, area.width + 2 * ring, ring}, kFocusRing);
            Fill({area.x - ring, area.y, ring, area.height}, kFocusRing);
            Fill({area.x + area.width, area.y, ring, area.height}, kFocusRing);
        }
    }
    // The wearable service may be absent, hence the null check before asking about its panel.
    if (const WearableDevice* wearable = world.GetServices().wearable.get(); wearable && wearable->PanelShown())
        DrawPanel(fit);
}

}  // namespace engine
