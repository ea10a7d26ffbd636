/*
 * Draws small worlds with SdlRenderer into a SoftwareTarget and reads the pixels back. The
 * fixture's target is 540 × 960, half the 1080 × 1920 layout, so a layout coordinate divided by
 * two is a pixel. Most tests change the world, draw, and sample points on both sides of an edge;
 * lettering is judged by counting pixels near to or far from a colour, since single pixels depend
 * on the font. The panel tests first raise the connection panel through the ScriptedWearable, then
 * give the renderer its contents and ask the renderer's own area functions where to look. The
 * radar test builds its own world.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/RadarOverlay.h"
#include "engine/scene/World.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/tests/SoftwareTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

using test::Near;
using test::Rgb;
using test::SoftwareTarget;

constexpr Rgb kBackground{20, 20, 40};
constexpr Rgb kRed{200, 50, 40};

// Makes a coloured image under parent at a fixed place in layout units. The anchor on the corner
// turns the offsets into plain coordinates, so the far corner is x + w, y + h.
GameObject* Box(World& world, const char* name, GameObject* parent, float x, float y, float w, float h, Color colour) {
    auto* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<LayoutRect>();
    rect->anchorMax = {0, 0};
    rect->offsetMin = {x, y};
    rect->offsetMax = {x + w, y + h};
    o->AddComponent<Image>()->color = colour;
    return o;
}

// Dividing by 255 lets the renderer's bytes come back as the ones put in, which the exact
// comparisons with kRed and kBackground depend on.
Color ToColour(Rgb c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }

// A screen with a background and one button at (100, 200) 400 × 200 in the layout; drawn at half
// size, the button covers (50, 100) to (250, 200).
class ScreenDrawing : public ::testing::Test {
public:
    // The set-up is done in the constructor, where GoogleTest's ASSERT macros cannot be used. That
    // is why each test checks canvas.Ok() itself before it draws.
    ScreenDrawing() : canvas(540, 960) {
        screen = world.CreateObject("Screen");
        screen->AddComponent<engine::Canvas>();
        // Created before the button, so the button is drawn over it. It is given no place of its
        // own and covers the whole layout.
        world.CreateObject("Background", screen)->AddComponent<Image>()->color = ToColour(kBackground);
        buttonObject = Box(world, "Button", screen, 100, 200, 400, 200, ToColour(kRed));
        button = buttonObject->AddComponent<Button>();
    }

    // Uses a new renderer every time, so nothing set on an earlier one carries over. Tests that
    // set a panel or compare frames need a renderer that lasts and make their own.
    void Draw() {
        SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
        renderer.Draw(world);
    }

    World world;
    SoftwareTarget canvas;
    GameObject* screen = nullptr;
    GameObject* buttonObject = nullptr;
    Button* button = nullptr;
};

TEST_F(ScreenDrawing, AButtonIsDrawnWhereItsLayoutPutsItScaledToTheOutput) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    Draw();
    EXPECT_EQ(canvas.At(60, 110), kRed);
    // The right and bottom edges are exclusive: 200 pixels from x = 50 end at 249, so 249 is still
    // red and 250 is already background.
    EXPECT_EQ(canvas.At(249, 199), kRed);
    EXPECT_EQ(canvas.At(250, 150), kBackground);
    EXPECT_EQ(canvas.At(49, 150), kBackground);
    EXPECT_EQ(canvas.At(150, 201), kBackground);
    EXPECT_EQ(canvas.At(5, 900), kBackground);
}

TEST_F(ScreenDrawing, ItsStateShowsInItsColour) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and reach the objects
        // through the fixture passed in. The fixture's members are public for this: a derived test
        // may not use protected members through a ScreenDrawing&.
        void (*arrange)(ScreenDrawing&);
        bool red;  // drawn in its own colour
    };
    const std::vector<Case> cases = {
        {"usable", [](ScreenDrawing&) {}, true},
        {"not interactable", [](ScreenDrawing& t) { t.button->interactable = false; }, false},
        {"disabled", [](ScreenDrawing& t) { t.button->SetEnabled(false); }, false},
        {"under a group that is not interactable",
         [](ScreenDrawing& t) { t.screen->AddComponent<CanvasGroup>()->interactable = false; }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a usable button: what the case before changed is put back, a
        // CanvasGroup it added is destroyed, and the world steps once before the next change.
        button->interactable = true;
        button->SetEnabled(true);
        if (auto* group = screen->GetComponent<CanvasGroup>()) world.Destroy(group);
        world.Step(0.1);
        c.arrange(*this);
        Draw();
        Rgb drawn = canvas.At(150, 150);
        EXPECT_EQ(drawn == kRed, c.red) << drawn;
        if (!c.red) {
            // Not being kRed could also mean a brighter colour, so the unusable button must have
            // less red as well.
            EXPECT_LT(drawn.r, kRed.r);
        }
    }
}

TEST_F(ScreenDrawing, TheFocusedButtonHasARingJustOutsideIt) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    Draw();
    EXPECT_EQ(canvas.At(47, 150), kBackground);
    // Set straight on the button, without a step: the renderer reads the flag when it draws.
    button->focused = true;
    Draw();
    Rgb ring = canvas.At(47, 150);
    EXPECT_GT(ring.r, 200);
    EXPECT_GT(ring.g, 180);
    // All four points lie in the first three pixels outside the button, which covers 50 to 249
    // across and 100 to 199 down. The same colour at each shows that the ring goes all the way
    // round.
    EXPECT_EQ(canvas.At(150, 97), ring);
    EXPECT_EQ(canvas.At(252, 150), ring);
    EXPECT_EQ(canvas.At(150, 202), ring);
    EXPECT_EQ(canvas.At(60, 110), kRed) << "the button itself";
    EXPECT_EQ(canvas.At(40, 150), kBackground) << "no wider than the ring";
}

TEST_F(ScreenDrawing, FillAmountOpacityAndHiddenCanvasesAreHonoured) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    // Half of the button's 200 pixels reaches from x = 50 to 150, so the sample at 140 is in the
    // filled part and the one at 160 in the emptied part.
    buttonObject->GetComponent<Image>()->SetFillAmount(0.5f);
    Draw();
    EXPECT_EQ(canvas.At(140, 150), kRed);
    // The emptied part is the gauge's track: its colour, dimmed.
    Rgb track = canvas.At(160, 150);
    EXPECT_NE(track, kBackground);
    EXPECT_LT(track.r, kRed.r / 2);
    EXPECT_GT(track.r, track.b);

    buttonObject->GetComponent<Image>()->SetFillAmount(1);
    buttonObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Draw();
    // Half red over half background: (200 + 20) / 2 = 110, (50 + 20) / 2 = 35, (40 + 40) / 2 = 40.
    // Near allows for rounding in the blend.
    EXPECT_TRUE(Near(canvas.At(150, 150), {110, 35, 40})) << canvas.At(150, 150);

    screen->GetComponent<engine::Canvas>()->SetEnabled(false);
    Draw();
    // The background belongs to the same canvas, so with that disabled only the cleared output is
    // left.
    EXPECT_EQ(canvas.At(150, 150), (Rgb{0, 0, 0}));
}

TEST_F(ScreenDrawing, AWindowOfAnotherShapeGetsBarsAndTheLayoutCentred) {
    SoftwareTarget wide(800, 960);  // 130 px bars either side of a 540 × 960 layout
    ASSERT_TRUE(wide.Ok()) << SDL_GetError();
    SdlRenderer renderer(wide.Renderer(), VELKARO_FONT);
    renderer.Draw(world);
    EXPECT_EQ(wide.At(100, 150), (Rgb{0, 0, 0}));
    EXPECT_EQ(wide.At(135, 150), kBackground);
    // The layout begins after the bar at x = 130, so the button now starts at 130 + 50 = 180 and
    // the sample lies ten pixels inside it.
    EXPECT_EQ(wide.At(190, 150), kRed);
    EXPECT_EQ(wide.At(700, 150), (Rgb{0, 0, 0}));
}

TEST_F(ScreenDrawing, ALabelIsDrawnInsideItsButton) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    auto* label = world.CreateObject("Label", buttonObject)->AddComponent<Text>();
    label->text = "Play";
    label->color = {1, 1, 1, 1};
    label->fontSize = 80;
    Draw();
    // Only pixels within 30 of white count, which leaves out the soft edges of the letters. The
    // threshold of 100 therefore asks for real strokes and not a few stray pixels.
    int white = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 50; x < 250; ++x)
            if (Near(canvas.At(x, y), {255, 255, 255}, 30)) ++white;
    EXPECT_GT(white, 100) << "the label's letters";
    // Text set from the left would start in these 40 columns, so finding them untouched shows the
    // centring.
    EXPECT_EQ(canvas.Differing(50, 100, 90, 200, kRed), 0) << "centred, clear of the button's left end";
    EXPECT_EQ(canvas.Differing(260, 100, 540, 200, kBackground), 0) << "nothing beside the button";
}

TEST_F(ScreenDrawing, ATextTooWideForItsPlaceOrWithANewlineBreaksIntoLinesInsideIt) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    auto* label = world.CreateObject("Label", buttonObject)->AddComponent<Text>();
    label->color = {1, 1, 1, 1};
    label->fontSize = 40;  // 20 output pixels, five lines' room in the button
    // The first text has to be broken because of its width, the second at its newline though both
    // its parts are short.
    for (const char* text : {"Tap and hold the screen to block an attack", "Swing your phone\nlike a sword!"}) {
        SCOPED_TRACE(text);
        label->text = text;
        Draw();
        // The start values are the wrong way round on purpose: with no white pixel at all the
        // difference is -961 and the check below fails, as it should.
        int top = 960, bottom = -1;
        for (int y = 100; y < 200; ++y)
            for (int x = 50; x < 250; ++x)
                if (Near(canvas.At(x, y), {255, 255, 255}, 30)) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GT(bottom - top, 30) << "more than one line of letters at their size";
        EXPECT_EQ(canvas.Differing(260, 100, 540, 200, kBackground), 0) << "nothing beside the button";
    }
}

TEST_F(ScreenDrawing, ATextThatWouldShrinkPastLegibleWrapsEvenInAOneLinePlace) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    auto* labelObject = world.CreateObject("Label", buttonObject);
    auto* rect = labelObject->AddComponent<LayoutRect>();
    // Spans the button's width and sits on its middle line, 25 layout units up and 25 down. The
    // label's own place is thus far lower than the button around it.
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 0.5f};
    rect->offsetMin = {0, -25};
    rect->offsetMax = {0, 25};  // 25 output pixels: one line at 20
    auto* label = labelObject->AddComponent<Text>();
    label->color = {1, 1, 1, 1};
    label->fontSize = 40;
    label->text = "Tap and hold the screen to block an attack";  // fitted on one line: under 9 pixels
    Draw();
    int top = 960, bottom = -1;
    for (int y = 100; y < 200; ++y)
        for (int x = 50; x < 250; ++x)
            if (Near(canvas.At(x, y), {255, 255, 255}, 30)) top = std::min(top, y), bottom = std::max(bottom, y);
    // The letters reach over more than 30 pixels while their place is 25 high. Growing past the
    // place is accepted here, as shrinking to fit would make the text unreadable.
    EXPECT_GT(bottom - top, 30) << "lines at a legible size, past the place's own height";
    EXPECT_EQ(canvas.Differing(260, 100, 540, 200, kBackground), 0) << "nothing beside the button";
}

TEST_F(ScreenDrawing, OnlyAFrameThatShowsSomethingNewCountsAsChanged) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    // One renderer for the whole test, because Changed compares the world with what the same
    // renderer saw at the call before.
    SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
    auto* label = world.CreateObject("Label", buttonObject)->AddComponent<Text>();
    label->text = "60";
    EXPECT_TRUE(renderer.Changed(world)) << "the first frame";
    // Asking is enough to record the frame; no Draw is needed between two calls for the second to
    // say that nothing is new.
    EXPECT_FALSE(renderer.Changed(world));
    world.Step(0.1);
    EXPECT_FALSE(renderer.Changed(world)) << "time passing alone";
    // Each thing drawn, changed, is a new frame.
    const std::vector<std::function<void()>> changes{
        [&] { label->text = "59"; },
        [&] { buttonObject->GetComponent<Image>()->SetFillAmount(0.5f); },
        [&] { buttonObject->GetComponent<Image>()->color.g = 0.9f; },
        [&] { buttonObject->GetComponent<Image>()->shape = "heart"; },
        [&] { button->interactable = false; },
        [&] { buttonObject->GetTransform().SetLocalPosition({5, 0, 0}); },
        [&] { buttonObject->SetActive(false); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // The changes add up and are never undone, so each has to show on top of those before it.
        // Hiding the button comes last, since after that nothing done to it could be seen.
        changes[i]();
        EXPECT_TRUE(renderer.Changed(world));
        // The second call shows that the change was recorded, so one change leads to one redraw
        // and not to a redraw every frame.
        EXPECT_FALSE(renderer.Changed(world));
    }
}

TEST_F(ScreenDrawing, TheConnectionPanelIsShownOverTheScreenWhileItWaits) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    auto& wearable = *ScriptedWearable::Current();
    wearable.ShowPanel();
    SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
    // Only the contents are set here. Whether the panel is shown depends on the wearable, as the
    // end of the test proves.
    renderer.SetPanel({"Waiting for the tracker", {}, std::nullopt, {}});
    renderer.Draw(world);
    Rgb panel = canvas.At(60, 480);  // the panel's box, left of its text
    EXPECT_TRUE(Near(panel, {41, 48, 77})) << panel;
    EXPECT_LT(canvas.At(150, 150).r, kRed.r) << "the screen is dimmed behind it";
    // Counts the pixels clearly away from the panel's own colour, which inside its box can only be
    // lettering.
    int lettering = canvas.Differing(60, 440, 480, 520, panel, 60);
    EXPECT_GT(lettering, 50);

    // The renderer still holds the panel's text after this, yet the next draw is the bare screen
    // again: closing it on the wearable is enough.
    wearable.ClosePanel(ConnectionResult::Cancelled);
    renderer.Draw(world);
    EXPECT_EQ(canvas.At(150, 150), kRed);
    EXPECT_EQ(canvas.At(60, 480), kBackground);
}

// Each device a button, the chosen one edged in gold; a problem on a line of its own, wrapped
// rather than shrunk in a small window.
TEST_F(ScreenDrawing, ThePanelsRowsAreButtonsWithTheirStateOrProblemBelowTheirName) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    ScriptedWearable::Current()->ShowPanel();
    SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
    renderer.SetPanel({"Choose your head tracking:",
                       {{"1  Virtual head (mouse)", "", false},
                        {"2  Head tracker (UDP 127.0.0.1:4242)", "Port 4242 is in use by another program", true}},
                       0, "Escape: cancel"});
    renderer.Draw(world);
    const float half = 0.5f;  // the canvas is the layout at half size
    auto at = [&](Vector2 layout) { return canvas.At(static_cast<int>(layout.x * half), static_cast<int>(layout.y * half)); };
    for (std::size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        Rect area = SdlRenderer::PanelRowArea(row, 2);
        // Two layout units in from the left is one pixel, on the row's edge line. The next sample
        // is seven pixels in from the corner, past that line but before any text.
        Rgb edge = at({area.x + 2, area.Centre().y});
        Rgb face = at({area.x + 14, area.y + 14});
        EXPECT_TRUE(Near(edge, row == 0 ? Rgb{242, 199, 77} : Rgb{128, 143, 191})) << edge;
        EXPECT_TRUE(Near(face, {61, 74, 115})) << face;
    }
    // The problem's line, in its own colour, under the tracker's name.
    Rect tracker = SdlRenderer::PanelRowArea(1, 2);
    // Starts 150 layout units below the row's top to leave the tracker's name out of the count,
    // and ends at the row's lower edge.
    int y0 = static_cast<int>((tracker.y + 150) * half), y1 = static_cast<int>((tracker.y + tracker.height) * half);
    int x0 = static_cast<int>(tracker.x * half), x1 = static_cast<int>((tracker.x + tracker.width) * half);
    int reddish = 0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Rgb c = canvas.At(x, y); c.r > 180 && c.g < 160 && c.b < 140) {
                ++reddish;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(reddish, 40);
    // A single line shrunk to fit the row's width would be only a few pixels high, so the height
    // covered shows that the text was wrapped.
    EXPECT_GE(bottom - top, 10) << "letters of a legible height";
}

TEST_F(ScreenDrawing, APictureUnderThePanelIsDrawnModuleByModuleInsideALightQuietZone) {
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    auto& wearable = *ScriptedWearable::Current();
    wearable.ShowPanel();
    SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
    renderer.SetPanel({"Choose:", {{"1  Phone", "listening", false}}, std::nullopt, ""});
    // Two by two, dark on the diagonal, after a quiet zone of four modules.
    renderer.SetPanelPicture(2, {true, false, false, true}, "https://192.0.2.1:8443/?k=t");
    renderer.Draw(world);
    Rect square = SdlRenderer::PanelPictureArea(1);
    ASSERT_GT(square.width, 300) << "large enough for a camera";
    // Two modules of picture and a quiet zone of four on either side make 4 + 2 + 4 = 10 modules
    // across the square.
    const float module = square.width / 10;
    // A module's middle in the half-size canvas.
    auto at = [&](float u, float v) {
        // Half a module is added to sample the middle, away from the borders where rounding to
        // pixels could pick the neighbour. Module (4, 4) is the first one inside the quiet zone.
        return canvas.At(static_cast<int>((square.x + (u + 0.5f) * module) / 2), static_cast<int>((square.y + (v + 0.5f) * module) / 2));
    };
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    EXPECT_EQ(at(1, 1), white) << "the quiet zone";
    EXPECT_EQ(at(4, 4), black);
    EXPECT_EQ(at(5, 4), white);
    EXPECT_EQ(at(5, 5), black);
    int captionTop = static_cast<int>((square.y + square.height) / 2);
    // The colour to compare with is taken at x = 30, left of the strip and level with it, so the
    // check does not depend on what the caption stands on.
    EXPECT_GT(canvas.Differing(40, captionTop + 4, 500, captionTop + 38, canvas.At(30, captionTop + 20), 60), 20)
        << "the caption under it";
    // The panel's row stands above the picture, where a click finds it.
    Rect row = SdlRenderer::PanelRowArea(0, 1, true);
    // Row and picture are placed by separate functions. The true passed above asks for the row's
    // place when a picture is shown.
    EXPECT_LT(row.y + row.height, square.y);
    EXPECT_TRUE(Near(canvas.At(static_cast<int>((row.x + 14) / 2), static_cast<int>((row.y + 14) / 2)), {61, 74, 115}));

    renderer.SetPanelPicture(0, {}, "");
    renderer.Draw(world);
    // A picture of size 0 removes the one set before: the spot that was quiet zone no longer shows
    // white.
    EXPECT_NE(at(1, 1), white);
}

// The controller's code and the authority's side by side on a card of their own, the address and
// the fingerprint under them: nothing overlaps, however many rows stand above.
TEST_F(ScreenDrawing, TwoCodesAndTheirLinesStandOnACardUnderThePanelWithNothingOverlapping) {
    for (std::size_t rows = 1; rows <= 4; ++rows) {
        SCOPED_TRACE(rows);
        // The places are worked out without drawing, so this part runs before the canvas is
        // needed. The true asks for the first code's place when a second one stands beside it.
        Rect first = SdlRenderer::PanelPictureArea(rows, true), second = SdlRenderer::PanelSecondPictureArea(rows);
        Rect lastRow = SdlRenderer::PanelRowArea(rows - 1, rows, true);
        EXPECT_GT(first.width, 250) << "large enough for a camera";
        EXPECT_GT(second.width, 150);
        EXPECT_LT(lastRow.y + lastRow.height, first.y);
        EXPECT_LT(first.x + first.width, second.x);
        // Both codes keep a margin of 60 units from the sides of the 1080 wide layout.
        EXPECT_GE(first.x, 60);
        EXPECT_LE(second.x + second.width, 1080 - 60);
        // Three lines of text under the codes, within the layout.
        EXPECT_LT(first.y + first.height + 3 * 2.6f * 30, 1920 - 30);
    }
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    ScriptedWearable::Current()->ShowPanel();
    SdlRenderer renderer(canvas.Renderer(), VELKARO_FONT);
    renderer.SetPanel({"Choose:", {{"1  Phone", "on", false}}, std::nullopt, ""});
    renderer.SetPanelPicture(2, {true, false, false, true}, "https://192.0.2.1:8443/\n?k=t");
    renderer.SetPanelSecondPicture(1, {true}, "Install the authority", "Certificate SHA-256 0123 4567");
    renderer.Draw(world);
    Rect second = SdlRenderer::PanelSecondPictureArea(1);
    // This picture has a single module, so with four of quiet zone on either side the square is 9
    // modules wide and the one dark module is (4, 4).
    const float module = second.width / 9;
    auto at = [&](float u, float v) {
        return canvas.At(static_cast<int>((second.x + (u + 0.5f) * module) / 2), static_cast<int>((second.y + (v + 0.5f) * module) / 2));
    };
    EXPECT_EQ(at(1, 1), (Rgb{255, 255, 255})) << "its quiet zone";
    EXPECT_EQ(at(4, 4), (Rgb{0, 0, 0}));
    // Beside the codes, the card's own colour, not the screen's under it.
    Rect first = SdlRenderer::PanelPictureArea(1, true);
    // Samples 30 units to the right of the first code, level with its middle. The colour expected
    // is the one the panel's box has.
    EXPECT_TRUE(Near(canvas.At(static_cast<int>((first.x + first.width + 30) / 2), static_cast<int>(first.Centre().y / 2)),
                     {41, 48, 77}));
}

TEST(RadarDrawing, EachTrackedEnemyInRangeHasAMarkerAroundThePlayer) {
    World world;
    world.Step(0.1);
    auto* player = world.CreateObject("Player");
    player->SetTag("Player");
    player->GetTransform().SetEulerAngles({0, 90, 0});  // facing +x
    auto* radar = world.CreateObject("Radar")->AddComponent<RadarOverlay>();
    // The enemies stand 10, 10 and 30 metres away, so a range of 20 takes in two of them and
    // leaves out the one named Far.
    radar->range = 20;
    auto enemy = [&](const char* name, Vector3 at) {
        auto* o = world.CreateObject(name);
        o->SetTag("Enemy");
        o->GetTransform().SetPosition(at);
    };
    enemy("Ahead", {10, 0, 0});
    enemy("Right", {0, 0, -10});   // facing +x, -z is to the right
    enemy("Far", {-30, 0, 0});
    // Gives the world a step with the player and enemies in place before the radar is drawn.
    world.Step(0.1);

    SoftwareTarget canvas(540, 960);
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    SdlRenderer(canvas.Renderer(), VELKARO_FONT).Draw(world);

    // The radar's disc in output pixels, at half size.
    Rect area = SdlRenderer::RadarArea(*radar);
    // Every length is halved from layout units to pixels. The radius is half the width, so in
    // pixels it is a quarter of it.
    float cx = (area.x + area.width / 2) / 2, cy = (area.y + area.height / 2) / 2, r = area.width / 4;
    auto isMarker = [](Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; };
    // Markers move within 0.88 of the disc's radius, so an enemy at 10 of 20 metres stands at half
    // of that.
    float half = 0.5f * 0.88f * r;  // 10 of 20 metres out
    // The player faces +x and the enemy ahead lies along +x, yet its marker is above the centre:
    // the radar turns with the player.
    EXPECT_TRUE(isMarker(canvas.At(static_cast<int>(cx), static_cast<int>(cy - half)))) << "ahead: above the centre";
    EXPECT_TRUE(isMarker(canvas.At(static_cast<int>(cx + half), static_cast<int>(cy)))) << "right: right of the centre";
    EXPECT_FALSE(isMarker(canvas.At(static_cast<int>(cx - half), static_cast<int>(cy)))) << "nothing to the left";
    EXPECT_FALSE(isMarker(canvas.At(static_cast<int>(cx), static_cast<int>(cy + half)))) << "nothing behind";
    int markers = 0;
    for (int y = static_cast<int>(cy - r); y < cy + r; ++y)
        for (int x = static_cast<int>(cx - r); x < cx + r; ++x)
            if (isMarker(canvas.At(x, y))) ++markers;
    float markerArea = 3.14159f * (0.08f * r) * (0.08f * r);
    // The tolerance is less than a third of one marker. A marker too many or too few would be off
    // by a whole one, so Far drawn at the rim would fail here.
    EXPECT_NEAR(markers, 2 * markerArea, 0.3 * markerArea) << "two markers, the far one left out";

    // Drawn again on the same canvas, so the marker must really be gone and not left over from the
    // first drawing.
    radar->SetShown(false);
    SdlRenderer(canvas.Renderer(), VELKARO_FONT).Draw(world);
    EXPECT_FALSE(isMarker(canvas.At(static_cast<int>(cx), static_cast<int>(cy - half))));
}

}  // namespace
