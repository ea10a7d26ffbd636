/*
 * Drives the settings screen through SDL's event queue and checks that a chosen key or button is
 * shown, spoken, saved and then obeyed by the platform. The fixture puts an SDL platform into the
 * world's services and opens the screen. Tests queue events and call Step so that the frame loop
 * can take them, then read labels, the last spoken text, saved preferences and the platform's
 * acceleration. Nothing queued shows a result until a Step has run.
 */
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/PlayerSettings.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/Services.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/MenuManager.h"
#include "screens/SettingsUI.h"
#include "tests/GameFixture.h"

using velkaro::PlayerSettings;

namespace {

// The settings screen on the window's own platform (SDL's dummy video driver): a key or button is
// bound by pressing its setting and then the key or button.
class KeyBindingTest : public GameFixture {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            window = engine::SdlWindow::Open("test");
        } catch (const engine::SdlError& e) {
            // The skip returns from SetUp at once, leaving `window` and `platform` null; TearDown
            // still runs and its resets accept that.
            GTEST_SKIP() << e.what();
        }
        auto owned = std::make_unique<engine::SdlPlatform>(*window);
        platform = owned.get();
        // The services take ownership here, so `platform` is only a borrowed pointer, good until
        // TearDown resets the services' one.
        world.GetServices().platform = std::move(owned);
        MakeObject("Menus", [](engine::GameObject& o) { Add<velkaro::MenuManager>(o); });
        velkaro::SettingsUI::Open();
        Step();
    }
    void TearDown() override {
        // The platform was built on a reference to the window, so it has to go first.
        world.GetServices().platform.reset();
        window.reset();
    }

    // Only queues a key-down, with no key-up after it; the caller must Step before looking for an
    // effect.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    // Runs exactly one frame after the press and takes an x acceleration above 1 as a cut.
    bool CutBy(SDL_Keycode key) {
        Key(key);
        Step();
        return platform->Acceleration().x > 1;
    }
    std::string LabelOf(const std::string& setting) {
        return FindButton("SettingsUI", "Step" + setting)->Object().GetComponentInChildren<engine::Text>()->text;
    }
    std::string Said() { return static_cast<engine::HeadlessSpeech&>(*world.GetServices().speech).LastText(); }

    std::unique_ptr<engine::SdlWindow> window;
    engine::SdlPlatform* platform = nullptr;
};

// The stages build on each other: the X bound first is the binding that Escape and the refused R
// must leave in place, and the reset at the end undoes both it and the left shoulder.
TEST_F(KeyBindingTest, APressOnAKeysSettingBindsTheNextKeyAndTheResetGivesTheDefaultsBack) {
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: Space");
    EXPECT_EQ(LabelOf("ButtonBlock"), "Block button: Right shoulder");
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepKeyCut"));
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: press the new key");
    EXPECT_EQ(Said(), "Cut key: press the new key, or Escape to keep it");
    EXPECT_FALSE(CutBy(SDLK_x)) << "the key being bound does nothing else";
    Step();
    EXPECT_EQ(engine::Prefs::GetInt("KeyCut"), SDLK_x);
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: X");
    EXPECT_EQ(Said(), "Cut key: X");
    EXPECT_TRUE(CutBy(SDLK_x));
    EXPECT_FALSE(CutBy(SDLK_SPACE));

    // Escape keeps the binding, and the screen stays open.
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepKeyCut"));
    Key(SDLK_ESCAPE);
    Step(2);
    EXPECT_TRUE(velkaro::SettingsUI::IsOpen());
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: X");

    // A key another action has is refused, with why.
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepKeyCut"));
    Key(SDLK_r);
    Step(2);
    EXPECT_EQ(Said(), "R is the Recentre key already. Cut key: X");
    EXPECT_EQ(engine::Prefs::GetInt("KeyCut"), SDLK_x);

    // A controller button; the back button is refused.
    auto pushButton = [](SDL_GameControllerButton button) {
        SDL_Event b{};
        b.type = SDL_CONTROLLERBUTTONDOWN;
        b.cbutton.button = static_cast<Uint8>(button);
        SDL_PushEvent(&b);
    };
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepButtonCut"));
    pushButton(SDL_CONTROLLER_BUTTON_B);
    Step(2);
    // The refusal is spoken together with the binding that stays, here still the default X.
    EXPECT_EQ(Said(), "B goes back. Cut button: X");
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepButtonCut"));
    pushButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    Step(2);
    EXPECT_EQ(LabelOf("ButtonCut"), "Cut button: Left shoulder");

    ASSERT_TRUE(PressInFrame("SettingsUI", "ResetBindings"));
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: Space");
    EXPECT_EQ(LabelOf("ButtonCut"), "Cut button: X");
    EXPECT_EQ(Said(), "Keys and buttons are back to their defaults");
    // The labels alone would not show that input follows the reset, so both the old and the new
    // key are pressed.
    EXPECT_TRUE(CutBy(SDLK_SPACE));
    EXPECT_FALSE(CutBy(SDLK_x));
}

TEST_F(KeyBindingTest, ASavedBindingIsUsedFromTheStartAndAStrayOneIsHarmlessOrReset) {
    engine::Prefs::SetInt("KeyRecentre", SDLK_F2);
    engine::Prefs::SetInt("ButtonBlock", 999);
    engine::Prefs::SetInt("KeyCut", 1114112);  // past every character: no name SDL gives is text
    // The preferences are written after SetUp has opened the screen, so this Load is what brings
    // them in, and the open screen's label must follow.
    PlayerSettings::Load();
    EXPECT_TRUE(Logged("\"KeyCut\" is 1114112, which names no key; it is back to its default"));
    EXPECT_EQ(LabelOf("KeyCut"), "Cut key: Space");
    int recentred = 0;
    platform->SetRecentre([&recentred] { ++recentred; });
    Key(SDLK_r);
    Key(SDLK_F2);
    // Both presses wait in the queue for this one Step; a count of 1 means that R no longer
    // recentres beside F2.
    Step();
    EXPECT_EQ(recentred, 1);
    // An out-of-range button number is clamped, 999 to 255, whereas the key without a name above
    // went back to its default.
    EXPECT_TRUE(Logged("\"ButtonBlock\" is 999, outside -1 to 255; using 255"));
}

}  // namespace
