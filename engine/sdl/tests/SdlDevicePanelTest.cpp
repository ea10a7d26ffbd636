// The desktop's wearable panel, the mouse's head and the controller's motion, on SDL's dummy video
// driver.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Services.h"
#include "engine/store/KeyValueStore.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessSpeech.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/sdl/PhoneAcceleration.h"
#include "engine/sdl/SdlFrontEnd.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"

using namespace engine;

namespace {

// Each test pushes synthetic events into SDL's queue and lets one `Step` of the world handle them,
// then checks the panel, the chosen wearable and what the game reads from the platform. An event
// has no effect until the next `Step`, so the order of pushes and steps is part of what is tested.
// The fixture owns the front end and the world; the platform and the wearables belong to the
// world's services, and the tests reach them through plain pointers that SetUp fills in again.
class SdlDevicePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the front end is made, since SDL reads the hint when its video starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            frontEnd = std::make_unique<SdlFrontEnd>("test");
        } catch (const SdlError& e) {
            // Leaves SetUp at once and skips the test body; TearDown still runs, which is harmless
            // with both pointers empty.
            GTEST_SKIP() << e.what();
        }
        world = std::make_unique<World>();
        auto owned = frontEnd->MakePlatform();
        platform = owned.get();
        world->GetServices().platform = std::move(owned);
        auto wearable = std::make_unique<SwitchableWearable>();
        switchable = wearable.get();
        auto headOwned = std::make_unique<VirtualHeadWearable>();
        head = headOwned.get();
        auto silentOwned = std::make_unique<ScriptedWearable>();
        silent = silentOwned.get();
        // The wearables go in the same order as the panel's rows below: a row chooses the wearable
        // at its own index, so row 0 is the virtual head and row 1 the silent one.
        switchable->Add(std::move(headOwned));
        switchable->Add(std::move(silentOwned));
        world->GetServices().wearable = std::move(wearable);
        frontEnd->Panel().Add("Virtual head (mouse)");
        // The state is asked for again whenever the lines are built, so a later `Connect` shows
        // without adding the row anew.
        frontEnd->Panel().Add("Silent", [this] { return silent->ConnectedDevice() ? "receiving" : "waiting"; });
        ConnectionPanel::Closed().Add([this](ConnectionResult r) { results.push_back(r); });
        world->Step(0.1);
    }
    void TearDown() override {
        // The world goes first, as its services hold the platform that the front end made.
        world.reset();
        frontEnd.reset();
    }

    // Fills in the key's symbol but no scancode, and no release follows by itself: a test that
    // needs one pushes SDL_KEYUP.
    void Key(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    // A left click at a point of the layout; the window is the layout's size.
    void Click(Vector2 layout) {
        // Mouse events are in window coordinates, so the layout's 1080 by 1920 is scaled to the
        // window's size: in a window of 540 by 960, the point (540, 100) is sent as (270, 50).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(frontEnd->Window().Window(), &ww, &wh);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(layout.x * static_cast<float>(ww) / 1080);
        e.button.y = static_cast<Sint32>(layout.y * static_cast<float>(wh) / 1920);
        SDL_PushEvent(&e);
        // The same event is sent again as the release, so both carry the same position and are
        // read in one frame.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }
    // Gives only the relative movement and the mask of buttons held during it, not a position.
    void Motion(int dx, int dy, Uint32 buttons = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.state = buttons;
        SDL_PushEvent(&e);
    }
    // Rows count from 0, and the 2 matches the two devices SetUp adds, so this does not suit a
    // test that adds a row.
    Vector2 RowCentre(std::size_t row) const { return SdlRenderer::PanelRowArea(row, 2).Centre(); }

    std::unique_ptr<SdlFrontEnd> frontEnd;
    std::unique_ptr<World> world;
    SdlPlatform* platform = nullptr;
    SwitchableWearable* switchable = nullptr;
    VirtualHeadWearable* head = nullptr;
    ScriptedWearable* silent = nullptr;
    std::vector<ConnectionResult> results;
};

TEST_F(SdlDevicePanelTest, TheRowsListTheDevicesWithTheirState) {
    const std::vector<std::string> waiting{"Choose your head tracking:", "1  Virtual head (mouse)", "2  Silent: waiting",
                                           "Escape: cancel"};
    EXPECT_EQ(frontEnd->Panel().Lines(), waiting);
    silent->Connect();
    EXPECT_EQ(frontEnd->Panel().Lines()[2], "2  Silent: receiving");
}

TEST_F(SdlDevicePanelTest, ANumberKeyOrAClickOnARowChoosesAndTheGameSeesNeither) {
    ConnectionPanel::Show();
    Key(SDLK_2);
    world->Step(0.1);
    // Key 2 is index 1: the keys count from one, the wearables from zero.
    EXPECT_EQ(switchable->Chosen(), 1u);
    EXPECT_TRUE(ConnectionPanel::Shown()) << "the silent one is not connected";
    Click({540, 100});  // off the rows: nothing chosen, and no touch for the game
    world->Step(0.1);
    EXPECT_EQ(switchable->Chosen(), 1u);
    EXPECT_EQ(platform->TouchCount(), 0);

    Click(RowCentre(0));
    world->Step(0.1);
    // The virtual head is ready as soon as it is chosen, so this choice closes the panel with
    // Success where the silent one left it open.
    EXPECT_EQ(switchable->Chosen(), 0u);
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, std::vector{ConnectionResult::Success});
    EXPECT_TRUE(platform->PointersDown().empty());

    // Once it is closed, the keys are the game's again.
    Key(SDLK_ESCAPE);
    world->Step(0.1);
    EXPECT_TRUE(platform->KeyDown(KeyCode::Escape));
}

// A device's own keys: named in the footer, run while the panel is shown, and only then.
TEST_F(SdlDevicePanelTest, ADevicesOwnKeyIsNamedInTheFooterAndRunsWhileThePanelIsShown) {
    int pairings = 0;
    bool on = false;
    // The last function decides whether the key is offered, both in the footer and when pressed,
    // so setting `on` is enough. Both lambdas refer to locals of this test, so no frame may run
    // after its body ends.
    frontEnd->Panel().AddKey('p', "P: pair a new phone", [&pairings] { ++pairings; }, [&on] { return on; });
    EXPECT_EQ(frontEnd->Panel().Lines().back(), "Escape: cancel") << "not offered while its device is off";
    ConnectionPanel::Show();
    Key(SDLK_p);
    world->Step(0.1);
    EXPECT_EQ(pairings, 0);
    on = true;
    EXPECT_EQ(frontEnd->Panel().Lines().back(), "Escape: cancel   P: pair a new phone");
    Key(SDLK_p);
    world->Step(0.1);
    EXPECT_EQ(pairings, 1);
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_FALSE(switchable->Chosen());
    Key(SDLK_ESCAPE);
    world->Step(0.1);
    Key(SDLK_p);
    world->Step(0.1);
    EXPECT_EQ(pairings, 1) << "the game's key once the panel is gone";
}

// Every key on the panel is answered: Tab and the arrows say the row reached, Enter chooses it and
// says so, and a device that cannot listen says why.
TEST_F(SdlDevicePanelTest, TheFocusKeysGoThroughTheRowsAndEveryChoiceIsSaid) {
    // The cast is unchecked: it relies on the world's speech being the HeadlessSpeech, which SetUp
    // leaves in place.
    auto said = [this] { return static_cast<HeadlessSpeech&>(*world->GetServices().speech).LastText(); };
    bool broken = true;
    frontEnd->Panel().Add("Tracker", [&broken] { return SdlDevicePanel::State(broken ? "Port 4242 is in use by another program" : "", broken); });
    // Gives the third row a wearable at index 2, keeping rows and wearables in step.
    switchable->Add(std::make_unique<ScriptedWearable>());
    ConnectionPanel::Show();
    struct Step {
        SDL_Keycode key;
        const char* says;
    };
    // The order matters, as each key starts from the focus the last one left: Up from row 1 wraps
    // round to row 3, which Enter then tries to choose. A number key chooses its row wherever the
    // focus is.
    const Step steps[] = {
        {SDLK_TAB, "1, Virtual head (mouse), 1 of 3"},
        {SDLK_DOWN, "2, Silent: waiting, 2 of 3"},
        {SDLK_UP, "1, Virtual head (mouse), 1 of 3"},
        {SDLK_UP, "3, Tracker: Port 4242 is in use by another program, 3 of 3"},
        {SDLK_RETURN, "Tracker cannot be used: Port 4242 is in use by another program"},
        {SDLK_x, "Press a row's number, or Tab to go through them. Escape: cancel"},
        {SDLK_2, "Silent chosen: waiting"},
    };
    for (const Step& s : steps) {
        Key(s.key);
        // One frame for each key, because only the last text spoken can be read back.
        world->Step(0.1);
        EXPECT_EQ(said(), s.says) << SDL_GetKeyName(s.key);
    }
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_FALSE(platform->KeyDown(KeyCode::Tab)) << "the game hears none of it";
}

// The choice is saved with the progress, and the next run's panel makes it again at once.
TEST_F(SdlDevicePanelTest, TheChoiceIsSavedAndMadeAgainInTheNextRun) {
    ConnectionPanel::Show();
    Click(RowCentre(1));
    world->Step(0.1);
    // The saved number counts from one, as the keys do: the row at index 1 is saved as 2. That
    // keeps 0, the default read here, apart from the first row.
    EXPECT_EQ(world->GetServices().store->GetInt(SdlDevicePanel::kSavedChoice, 0), 2);
    Key(SDLK_1);
    world->Step(0.1);
    EXPECT_EQ(world->GetServices().store->GetInt(SdlDevicePanel::kSavedChoice, 0), 1);

    // A later run: the same saved progress, nothing chosen yet.
    auto store = std::move(world->GetServices().store);
    // The store has to be moved out before this, as the world is destroyed here; the new world
    // then gets it in place of its own.
    TearDown();
    SetUp();
    world->GetServices().store = std::move(store);
    frontEnd->Panel().ChooseSaved();
    EXPECT_FALSE(switchable->Chosen()) << "only while the panel is shown";
    ConnectionPanel::Show();
    frontEnd->Panel().ChooseSaved();
    EXPECT_EQ(switchable->Chosen(), 0u);
    EXPECT_FALSE(ConnectionPanel::Shown()) << "the mouse's head is there at once";
}

TEST_F(SdlDevicePanelTest, EscapeCancelsUnseenByTheGame) {
    ConnectionPanel::Show();
    Key(SDLK_ESCAPE);
    world->Step(0.1);
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, std::vector{ConnectionResult::Cancelled});
    // The Escape that closes the panel is used up by it, while one pressed with the panel closed
    // does reach the game.
    EXPECT_FALSE(platform->KeyDown(KeyCode::Escape));
    EXPECT_FALSE(switchable->Chosen());
}

TEST_F(SdlDevicePanelTest, TheChosenHeadTakesTheMouseAndTabLetsItGo) {
    Motion(50, 0);
    world->Step(0.1);
    EXPECT_EQ(head->Yaw(), 0) << "not chosen yet";
    ConnectionPanel::Show();
    Key(SDLK_1);
    world->Step(0.1);
    world->Step(0.1);  // taking the mouse drops the motion queued before
    Motion(50, -25);
    world->Step(0.1);
    EXPECT_TRUE(platform->MouseHeld());
    EXPECT_FLOAT_EQ(head->Yaw(), 50 * VirtualHeadWearable::kDegreesPerPixel);
    EXPECT_FLOAT_EQ(head->Pitch(), -25 * VirtualHeadWearable::kDegreesPerPixel);

    // Tab and the movement are read in the same frame, in the order they were pushed: the mouse is
    // let go first, so the 50 pixels no longer turn the head.
    Key(SDLK_TAB);
    Motion(50, 0);
    world->Step(0.1);
    EXPECT_FALSE(platform->MouseHeld());
    EXPECT_FLOAT_EQ(head->Yaw(), 50 * VirtualHeadWearable::kDegreesPerPixel);
    Key(SDLK_TAB);
    world->Step(0.1);
    EXPECT_TRUE(platform->MouseHeld());

    // A flick with the middle button is a cut, and does not turn the head.
    const Vector3 rest{0, -1, 0}, cut{3, -1, 0};
    // Half the flick distance leaves the phone at rest; the full distance below reads as 3 g along
    // x for one frame, and the `Step` after it is at rest again.
    Motion(static_cast<int>(SdlPlatform::kFlickPixels / 2), 0, SDL_BUTTON_MMASK);
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), rest);
    Motion(static_cast<int>(SdlPlatform::kFlickPixels), 0, SDL_BUTTON_MMASK);
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), cut);
    EXPECT_FLOAT_EQ(head->Yaw(), 50 * VirtualHeadWearable::kDegreesPerPixel);
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), rest);

    // While held, the left button is a touch on no button.
    Click(RowCentre(0));
    world->Step(0.1);
    ASSERT_EQ(platform->PointersDown().size(), 1u);
    // A negative x lies outside the layout, so the touch cannot land on a button, although the
    // click was made over a row's place.
    EXPECT_LT(platform->PointersDown()[0].position.x, 0);
}

// The window's own keys and a controller's stick turn the chosen head in play, at the turn speed.
TEST_F(SdlDevicePanelTest, TheArrowsAndTheLeftStickTurnTheChosenHead) {
    ConnectionPanel::Show();
    Key(SDLK_1);
    world->Step(0.1);
    // Held from the frame that reads it down to the one that reads it up: 0.6 s at 90 degrees a second.
    Key(SDLK_LEFT);
    world->Step(0.1);
    world->Step(0.5);
    Key(SDLK_LEFT, SDL_KEYUP);
    world->Step(0.5);
    // Left is negative: 0.1 s and 0.5 s at 90 degrees a second make -54. The last step adds
    // nothing, since the release is read before the turn; otherwise it would be -99.
    EXPECT_NEAR(head->Yaw(), -54, 1e-3);

    // SDL drops controller input while no window of the program has the focus, unless this hint
    // allows it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    if (pad < 0 || !SDL_IsGameController(pad)) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(pad);
    ASSERT_TRUE(stick);
    // Lets the front end find the new controller before its stick moves.
    world->Step(0.1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    world->Step(0.1);
    world->Step(0.5);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    world->Step(0.1);
    world->Step(0.5);
    // The stick held fully right for the same 0.6 s adds 54 degrees and brings the head back to
    // about 0.
    EXPECT_NEAR(head->Yaw(), -54 + 90 * 0.6, 0.01);
    EXPECT_EQ(platform->Controls(), ControlScheme::Controller);
    // The test's own handle is closed before the device is detached, and the last frame lets the
    // front end take in the removal.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(pad);
    world->Step(0.1);
}

// The conversion divides by standard gravity and turns every axis round: 3 times gravity along x
// becomes -3. One value that is not a number makes the whole reading count as rest, (0, -1, 0).
TEST(PhoneAccelerationTest, AControllersReadingInMetresPerSecondSquaredIsThePhonesInG) {
    struct Case {
        float sdl[3];
        Vector3 phone;
    };
    const Case cases[] = {
        {{0, SDL_STANDARD_GRAVITY, 0}, {0, -1, 0}},                           // at rest, upright
        {{3 * SDL_STANDARD_GRAVITY, SDL_STANDARD_GRAVITY, 0}, {-3, -1, 0}},  // a cut along x
        {{0, 0, -2 * SDL_STANDARD_GRAVITY}, {0, 0, 2}},
        {{0, std::numeric_limits<float>::quiet_NaN(), 0}, {0, -1, 0}},        // a broken reading is rest
    };
    for (const auto& c : cases) {
        Vector3 g = PhoneAcceleration(c.sdl);
        EXPECT_NEAR(g.x, c.phone.x, 1e-5f);
        EXPECT_NEAR(g.y, c.phone.y, 1e-5f);
        EXPECT_NEAR(g.z, c.phone.z, 1e-5f);
    }
}

}  // namespace
