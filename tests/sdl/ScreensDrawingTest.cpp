#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/ScreenFit.h"
#include "engine/sdl/tests/SoftwareTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/GameSettings.h"
#include "core/MainMode.h"
#include "menus/MenuDirectory.h"
#include "menus/MenuManager.h"
#include "engine/ui/RadarMark.h"
#include "engine/ui/RadarOverlay.h"
#include "screens/BattleUI.h"
#include "screens/CalibrationUI.h"
#include "screens/Captions.h"
#include "screens/ModeSelectUI.h"
#include "screens/RulesUI.h"
#include "screens/SettingsUI.h"
#include "screens/StartUI.h"
#include "tests/GameFixture.h"

using engine::test::Near;
using engine::test::Rgb;
using engine::test::SoftwareTarget;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the layout at half size

// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Alpha is
// dropped, so the result only describes a pixel where the colour is opaque.
Rgb ToRgb(engine::Color c) {
    auto channel = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The game's own screens, drawn by SDL's software renderer.
class ScreensDrawingTest : public GameFixture {
protected:
    ScreensDrawingTest() : target(kWidth, kHeight), fit(kWidth, kHeight) {}

    // Draws the world; with VELKARO_SHOTS naming a folder, the drawing is kept there as NAME.bmp
    // to be looked at.
    // The captions of what is being said, drawn over every screen, are left out: these are
    // drawings of the screens beneath them.
    void Draw(const std::string& name = {}) {
        engine::SdlRenderer renderer(target.Renderer(), VELKARO_FONT);
        engine::GameObject* caption = velkaro::Captions::Instance ? velkaro::Captions::Instance->panel.Get() : nullptr;
        bool captioned = caption && caption->ActiveSelf();
        if (captioned) caption->SetActive(false);
        renderer.Draw(world);
        if (captioned) caption->SetActive(true);
        if (const char* folder = std::getenv("VELKARO_SHOTS"); folder && !name.empty())
            target.SaveBmp((std::string(folder) + "/" + name + ".bmp").c_str());
    }

    void OpenStart() {
        ASSERT_TRUE(world.Scenes().LoadNow("Splash"));
        // Waits at most 600 frames and stops as soon as the screen is open; the assertion after
        // the loop tells a timeout from success.
        for (int i = 0; i < 60 * 10 && !velkaro::StartUI::IsOpen(); ++i) Step();
        ASSERT_TRUE(velkaro::StartUI::IsOpen());
        // Seventy frames outlast the fade's sixty, so the colours sampled later are the full ones
        // and not darkened.
        Step(70);  // it fades in from black for a second
    }

    // The gameplay scene as the main mode opens it: the rules screen first.
    void EnterMainScene() {
        velkaro::GameSettings::Current().ApplyLayerNames();
        ASSERT_TRUE(LoadScene("MainScene"));
        Step(2);
        ASSERT_TRUE(velkaro::MainMode::Instance);
    }

    // Play begins once the rules and calibration screens, which the main mode opens first, are left.
    void PlayLevelOne() {
        // A failed ASSERT leaves only the helper it stands in. This wrapper passes the failure on,
        // so that the lines below do not use a main mode that is not there.
        ASSERT_NO_FATAL_FAILURE(EnterMainScene());
        velkaro::MenuManager::Instance->CloseAll();
        Step();
        // LoadLevel takes no argument, so the level is set before the call.
        velkaro::MainMode::Instance->currentLevel = 1;
        velkaro::MainMode::Instance->LoadLevel();
        ASSERT_TRUE(velkaro::BattleUI::IsOpen());
    }

    // A point of the layout in the drawing's pixels.
    Rgb At(engine::Vector2 layout) {
        // The casts cut off fractions: at half size the layout point (100, 201) becomes (50,
        // 100.5) and reads pixel (50, 100).
        engine::Vector2 p = fit.ToOutput(layout);
        return target.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Every button's picture that lies on top at its corner shows there in its colour, darker when
    // it is not usable: each screen draws its buttons where its layout puts them, none filling it.
    void ExpectButtonsDrawn(const char* screen) {
        // The name only labels failures. The loop below walks the elements of the whole world, so
        // buttons of another open screen are checked too.
        SCOPED_TRACE(screen);
        int checked = 0;
        for (auto& e : engine::ScreenLayout::Elements(world)) {
            auto* button = e.object->GetComponent<engine::Button>();
            auto* image = e.object->GetComponent<engine::Image>();
            // A see-through picture blends with what lies behind it, so its pixels could not be
            // compared with its own colour.
            if (!button || !image || e.opacity < 1 || image->color.a < 1) continue;
            // Six units in is three pixels at half size: inside the picture, yet well away from a
            // label in its middle.
            engine::Vector2 corner{e.rect.x + 6, e.rect.y + 6};
            // Where something else takes the press at this corner, the button is left out, since
            // the colour there may not be its own.
            if (engine::PointerDispatcher::ButtonAt(world, corner) != button) continue;
            SCOPED_TRACE(e.object->Name());
            // A quarter of the 1080 by 1920 layout is 518,400 square units; a button stretched
            // over the screen by mistake would exceed it.
            EXPECT_LT(e.rect.width * e.rect.height, engine::ScreenLayout::kWidth * engine::ScreenLayout::kHeight / 4)
                << "a button of its own size, not the whole screen";
            Rgb expected = ToRgb(image->color);
            if (button->Usable()) EXPECT_TRUE(Near(At(corner), expected)) << At(corner) << " not " << expected;
            else EXPECT_LT(At(corner).r + At(corner).g + At(corner).b, expected.r + expected.g + expected.b);
            ++checked;
        }
        // Without this the check would pass when every element had been skipped.
        EXPECT_GT(checked, 0);
    }

    // Pixels of `colour` in the layout's rectangle `r`.
    int Matching(const engine::Rect& r, Rgb colour, int tolerance = 40) {
        // Counts by subtraction: all pixels of the rectangle less those that differ from the
        // colour. A 40 by 40 layout square is 20 by 20 pixels at half size, so 340 differing out
        // of 400 leave 60 matching.
        engine::Rect out = fit.ToOutput(r);
        int x0 = static_cast<int>(out.x), y0 = static_cast<int>(out.y);
        int x1 = static_cast<int>(out.x + out.width), y1 = static_cast<int>(out.y + out.height);
        return (x1 - x0) * (y1 - y0) - target.Differing(x0, y0, x1, y1, colour, tolerance);
    }

    // Every symbol on the screen is drawn as its shape (its colour covers some of its square, not
    // all), and every button's label shows in its colour. Returns the symbols' names.
    std::vector<std::string> ExpectSymbolsAndLabelsDrawn(const char* screen) {
        SCOPED_TRACE(screen);
        // Climbs from the element through its parents, so anything below the screen's object
        // counts, however deep, and other open screens are left out.
        auto onScreen = [&](const engine::GameObject* o) {
            for (; o; o = o->Parent())
                if (o->Name() == screen) return true;
            return false;
        };
        std::vector<std::string> symbols;
        for (auto& e : engine::ScreenLayout::Elements(world)) {
            if (e.opacity < 1 || !onScreen(e.object)) continue;
            SCOPED_TRACE(e.object->Name());
            auto* image = e.object->GetComponent<engine::Image>();
            if (image && image->Enabled() && !image->shape.empty()) {
                // A symbol is looked for in the centred square of its element's shorter side: in a
                // 120 by 80 element the side is 80 and the square starts 20 units in from the
                // left.
                float side = std::min(e.rect.width, e.rect.height);
                engine::Rect square{e.rect.x + (e.rect.width - side) / 2, e.rect.y + (e.rect.height - side) / 2, side, side};
                // The square's side is scaled to pixels before dividing, as Matching counts
                // pixels: 80 units are 40 pixels, 1,600 in all, so a symbol must cover more than
                // 240 and fewer than 1,360 of them. The tolerance of 12 is tighter than the
                // default, to keep near shades out of the count.
                float share = static_cast<float>(Matching(square, ToRgb(image->color), 12)) /
                              (fit.Scale() * side * fit.Scale() * side);
                EXPECT_GT(share, 0.15f) << image->shape << " drawn";
                EXPECT_LT(share, 0.85f) << image->shape << " as a shape, not a square";
                symbols.push_back(image->shape);
            }
            auto* text = e.object->GetComponent<engine::Text>();
            // The text may sit on the button itself or on its direct child; one nested deeper is
            // not taken for a label.
            bool onButton = e.object->GetComponent<engine::Button>() ||
                            (e.object->Parent() && e.object->Parent()->GetComponent<engine::Button>());
            if (text && text->Enabled() && !text->text.empty() && onButton) {
                // This 40 is a number of pixels; the colour tolerance is left at its default.
                EXPECT_GT(Matching(e.rect, ToRgb(text->color)), 40) << "label \"" << text->text << "\" drawn";
            }
        }
        return symbols;
    }

    // Both are made with the same size, so a point converted by the fit is a pixel of the target.
    SoftwareTarget target;
    engine::ScreenFit fit;
};

TEST_F(ScreensDrawingTest, TheStartScreensPlayButtonIsDrawnWithItsLabelAndAClickThereIsAPress) {
    ASSERT_TRUE(target.Ok());
    OpenStart();
    Draw("StartUI");
    engine::GameObject* play = velkaro::StartUI::Instance->playButtonGO.Get();
    ASSERT_TRUE(play);
    engine::Rect rect = engine::ScreenLayout::RectOf(*play);
    Rgb colour = ToRgb(play->GetComponent<engine::Image>()->color);
    Rgb background = At({rect.x - 20, rect.y + rect.height / 2});
    EXPECT_FALSE(Near(background, colour));
    EXPECT_TRUE(Near(At({rect.x + 8, rect.y + rect.height / 2}), colour));
    EXPECT_TRUE(Near(At({rect.x + rect.width - 8, rect.y + 8}), colour));
    EXPECT_TRUE(Near(At({rect.x + rect.width + 20, rect.y + rect.height / 2}), background));
    // The keyboard's focus starts on it, and shows as a ring just outside it.
    Rgb ring = At({rect.x + rect.width + 5, rect.y + rect.height / 2});
    EXPECT_FALSE(Near(ring, background));
    EXPECT_FALSE(Near(ring, colour));

    // "Play" in white in the middle of it.
    engine::Rect out = fit.ToOutput(rect);
    int x0 = static_cast<int>(out.x), y0 = static_cast<int>(out.y);
    int x1 = static_cast<int>(out.x + out.width), y1 = static_cast<int>(out.y + out.height);
    int letters = (x1 - x0) * (y1 - y0) - target.Differing(x0, y0, x1, y1, {255, 255, 255}, 60);
    EXPECT_GT(letters, 150);
    EXPECT_EQ(target.Differing(x0, y0, x0 + (x1 - x0) / 4, y1, colour), 0) << "the label is centred";

    ExpectButtonsDrawn("StartUI");

    // A click on its picture is the same press a script makes: the loading notice takes its place.
    EXPECT_TRUE(engine::PointerDispatcher::Press(world, {rect.x + 8, rect.y + 8}));
    EXPECT_FALSE(play->ActiveSelf());
    EXPECT_TRUE(velkaro::StartUI::Instance->loadingTextGO->ActiveSelf());
}

TEST_F(ScreensDrawingTest, TheModeSelectAndSettingsScreensDrawTheirButtons) {
    ASSERT_TRUE(target.Ok());
    OpenStart();
    ASSERT_TRUE(Press("StartUI", "OnPlay_Pressed"));
    // Play leads to the wearable's connection panel first. The test has to answer it with a
    // success itself before the mode select screen can be waited for.
    for (int i = 0; i < 120 && !engine::ScriptedWearable::Current()->PanelShown(); ++i) Step();
    ASSERT_TRUE(engine::ScriptedWearable::Current()->ClosePanel(engine::ConnectionResult::Success));
    for (int i = 0; i < 120 && !velkaro::ModeSelectUI::IsOpen(); ++i) Step();
    ASSERT_TRUE(velkaro::ModeSelectUI::IsOpen());
    Step();
    Draw("ModeSelectUI");
    ExpectButtonsDrawn("ModeSelectUI");

    // Back with its arrow, the lock with its shackle and its note.
    EXPECT_EQ(ExpectSymbolsAndLabelsDrawn("ModeSelectUI"), (std::vector<std::string>{"back", "lock"}));
    engine::GameObject* note = world.Find("Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->GetComponent<engine::Text>()->text, "Beat level 4 to unlock");
    EXPECT_GT(Matching(engine::ScreenLayout::RectOf(*note), ToRgb(note->GetComponent<engine::Text>()->color)), 40);

    ASSERT_TRUE(Press("ModeSelectUI", "OnEnemies_Pressed"));
    Step(3);
    Draw("EnemiesUI");
    // The names are compared as a whole list, in the order the elements are walked, so an added,
    // missing or reordered symbol fails.
    EXPECT_EQ(ExpectSymbolsAndLabelsDrawn("EnemiesUI"), (std::vector<std::string>{"back"}));
    // The settings button pressed next belongs to the mode select screen, so the enemies screen is
    // left first.
    ASSERT_TRUE(Press("EnemiesUI", "OnBack_Pressed"));
    Step(2);

    ASSERT_TRUE(Press("ModeSelectUI", "OnSettings_Pressed"));
    Step(2);
    ASSERT_TRUE(velkaro::SettingsUI::IsOpen());
    Draw("SettingsUI");
    ExpectButtonsDrawn("SettingsUI");
    EXPECT_EQ(ExpectSymbolsAndLabelsDrawn("SettingsUI"), (std::vector<std::string>{"cross"}));
}

TEST_F(ScreensDrawingTest, TheRulesAndCalibrationScreensDrawTheirButtons) {
    ASSERT_TRUE(target.Ok());
    ASSERT_NO_FATAL_FAILURE(EnterMainScene());
    ASSERT_TRUE(velkaro::RulesUI::IsOpen());
    Draw("RulesUI");
    ExpectButtonsDrawn("RulesUI");

    // Calibration opens only after the rules are continued, so the two screens are drawn in that
    // order.
    ASSERT_TRUE(Press("RulesUI", "OnContinue_Pressed"));
    Step(2);
    ASSERT_TRUE(velkaro::CalibrationUI::IsOpen());
    Draw("CalibrationUI");
    ExpectButtonsDrawn("CalibrationUI");
}

TEST_F(ScreensDrawingTest, TheOutcomeScreensDrawTheirButtonsOverPlay) {
    ASSERT_TRUE(target.Ok());
    ASSERT_NO_FATAL_FAILURE(PlayLevelOne());
    Step();
    for (const char* screen : {"LevelEndUI", "PlayerDiedUI", "WinnerUI"}) {
        velkaro::MenuDirectory::Open(screen);
        Step();
        Draw(screen);
        ExpectButtonsDrawn(screen);
        auto symbols = ExpectSymbolsAndLabelsDrawn(screen);
        // The close button in the corner: its cross and where it goes. The death screen has one
        // way to the menu, among its buttons.
        if (std::string(screen) == "WinnerUI") {
            EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "cross"), 1);
        }
        velkaro::MenuDirectory::Close(screen);
        Step();
    }
}

TEST_F(ScreensDrawingTest, TheHudShowsAHeartPerPointOfHealthAndTheRadarAMarkerForTheEnemy) {
    ASSERT_TRUE(target.Ok());
    ASSERT_NO_FATAL_FAILURE(PlayLevelOne());
    velkaro::EnemySpawner& spawner = *velkaro::EnemySpawner::Instance;
    for (int i = 0; i < 600 && !spawner.currentEnemy; ++i) Step();
    ASSERT_TRUE(spawner.currentEnemy);
    Step();

    velkaro::BattleUI& hud = *velkaro::BattleUI::Instance;
    // Counts the hearts whose four sample points all show the heart's own colour. A lost heart
    // keeps its place in heartIcon, so it must miss at least one of those points to go uncounted.
    auto heartsShown = [&] {
        int shown = 0;
        for (auto& heart : hud.heartIcon) {
            engine::Rect r = engine::ScreenLayout::RectOf(*heart);
            Rgb colour = ToRgb(heart->GetComponent<engine::Image>()->color);
            // Shaped as a heart: both lobes and the point, but not the square's corners.
            engine::Vector2 lobe{r.x + r.width * 0.29f, r.y + r.height * 0.36f};
            // The points are fractions of the icon's rectangle: in a 100 by 100 icon the lobes are
            // sampled at (29, 36) and (71, 36) and the tip at (50, 82), with y growing downwards.
            engine::Vector2 otherLobe{r.x + r.width * 0.71f, r.y + r.height * 0.36f};
            engine::Vector2 point{r.x + r.width * 0.5f, r.y + r.height * 0.82f};
            if (Near(At(r.Centre()), colour) && Near(At(lobe), colour) && Near(At(otherLobe), colour) &&
                Near(At(point), colour)) {
                ++shown;
                EXPECT_FALSE(Near(At({r.x + 3, r.y + r.height - 3}), colour)) << "a heart, not a square";
                EXPECT_FALSE(Near(At({r.x + r.width / 2, r.y + 3}), colour)) << "the dip between the lobes";
            }
        }
        return shown;
    };
    Draw();
    EXPECT_EQ(heartsShown(), 4);
    EXPECT_EQ(ExpectSymbolsAndLabelsDrawn("BattleUI"),
              (std::vector<std::string>{"heart", "heart", "heart", "heart", "cross"}));
    // The round's time and the gauges say what they are.
    engine::GameObject* block = world.Find("BlockIndicator");
    engine::GameObject* duck = world.Find("DuckIndicator");
    ASSERT_TRUE(block && duck);
    // Both gauges call their label "Label", so each is looked up under its own gauge and not by
    // name in the world.
    for (engine::GameObject* label : {world.Find("RoundLabel"), block->FindChild("Label"), duck->FindChild("Label")}) {
        ASSERT_TRUE(label);
        auto* text = label->GetComponent<engine::Text>();
        EXPECT_FALSE(text->text.empty());
        EXPECT_GT(Matching(engine::ScreenLayout::RectOf(*label), ToRgb(text->color)), 40);
    }
    // The field is written directly, so the counter is refreshed by hand before the screen is
    // drawn again.
    velkaro::Player::Instance->health = 2;
    hud.UpdateHealthCounter();
    Draw("BattleUI");
    EXPECT_EQ(heartsShown(), 2);

    // The enemy walking in: a marker where the radar reckons it, and none on the opposite side.
    engine::GameObject* radarObject = world.Find("Radar");
    ASSERT_TRUE(radarObject);
    auto& radar = *radarObject->GetComponent<engine::RadarOverlay>();
    auto markers = radar.Markers();
    // Exactly one marker, so the first entry below can only be the enemy's.
    ASSERT_EQ(markers.size(), 1u);
    engine::Rect area = engine::SdlRenderer::RadarArea(radar);
    // The distance as a share of the range, scaled to 0.88 of the area's half width: in an area
    // 200 wide, an enemy at half range lies 100 * 0.88 * 0.5 = 44 from the centre.
    float radius = area.width / 2 * 0.88f * markers[0].distance / radar.range;
    float angle = markers[0].bearing * 3.14159265f / 180.0f;
    engine::Vector2 centre = area.Centre();
    // In the colour of its kind.
    auto* mark = markers[0].object->GetComponent<engine::RadarMark>();
    ASSERT_TRUE(mark);
    auto isMarker = [&](Rgb c) { return Near(c, ToRgb(mark->color)); };
    // Bearing 0 points up and 90 to the right, hence sine for x and minus cosine for y: at 90
    // degrees and radius 44 the marker is 44 right of the centre.
    EXPECT_TRUE(isMarker(At({centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius})));
    // The mirrored point shows that the colour marks one place and does not fill the radar.
    EXPECT_FALSE(isMarker(At({centre.x - std::sin(angle) * radius, centre.y + std::cos(angle) * radius})));
}

}  // namespace
