/*
 * Feeds the SDL platform made-up input and checks what it tells the game. The fixture opens a
 * window on SDL's dummy driver, gives a world the platform built on it, and keeps a plain pointer
 * to that platform for direct questions. A test puts events on SDL's queue, steps the world so
 * that the platform reads them, and then looks at its answers for that frame, at the button's
 * click count or at what the probe recorded. Input therefore has to be pushed before the step that
 * is meant to see it. The test of the key codes at the end needs neither window nor world.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/platform/DesktopInput.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"

using namespace engine;

namespace {

// What the per-frame steps saw.
class InputProbe : public Component {
public:
    // Adds one entry to each list per step, so an index is a frame counted from the probe's
    // creation. The step made in SetUp comes before the probe exists and is not in the lists.
    void Update() override {
        touches.push_back(Input::TouchCount());
        back.push_back(Input::GetKeyDown(KeyCode::Escape));
    }
    std::vector<int> touches;
    std::vector<bool> back;
};

// A window on SDL's dummy video driver, a world on its platform,
// and one button at (100, 100) 400 × 200 in the layout.
class SdlPlatformTest : public ::testing::Test {
protected:
    // Builds from the bottom up: window, world, platform, then the objects. Each part needs the
    // one before it, and TearDown takes them down in the opposite order.
    void SetUp() override {
        // SDL reads this hint when its video subsystem starts, so it has to be set before the
        // window is opened.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            window = SdlWindow::Open("test");
        } catch (const SdlError& e) {
            // Where SDL cannot open even a dummy window the tests are skipped, not failed.
            // GoogleTest still calls TearDown after a skip, with both pointers null.
            GTEST_SKIP() << e.what();
        }
        // Half of the 1080 × 1920 layout in both directions, so the window has the layout's shape
        // and a layout point lies at half its coordinates.
        SDL_SetWindowSize(window->Window(), 540, 960);
        world = std::make_unique<World>();
        auto owned = std::make_unique<SdlPlatform>(*window);
        // Taken before the move below, which leaves owned empty. From then on the world's services
        // own the platform and this pointer only borrows it.
        platform = owned.get();
        world->GetServices().platform = std::move(owned);
        world->Step(0.1);
        auto* screen = world->CreateObject("Screen");
        screen->AddComponent<Canvas>();
        auto* o = world->CreateObject("Play", screen);
        auto* rect = o->AddComponent<LayoutRect>();
        // With the anchor on the corner the offsets are plain layout coordinates: 500 - 100 gives
        // the width of 400, 300 - 100 the height of 200.
        rect->anchorMax = {0, 0};
        rect->offsetMin = {100, 100};
        rect->offsetMax = {500, 300};
        o->AddComponent<Image>();
        o->AddComponent<Button>()->OnClick().Add([this] { ++clicks; });
        probe = world->CreateObject("Probe")->AddComponent<InputProbe>();
    }
    // The world goes first because it owns the platform, and the platform was built on the window.
    // After a skipped SetUp both are null and the resets do nothing.
    void TearDown() override {
        world.reset();
        window.reset();
    }

    // Turns a layout point into window coordinates, using the window's size at the time of the
    // call: in a 540 × 960 window (540, 1500) becomes (270, 750). It knows of no bars beside the
    // layout, so it is right only for a window of the layout's 9:16 shape.
    Vector2 WindowPoint(Vector2 layout) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window->Window(), &ww, &wh);
        return {layout.x * static_cast<float>(ww) / 1080, layout.y * static_cast<float>(wh) / 1920};
    }
    void Mouse(Uint32 type, Vector2 layout, Uint8 button = SDL_BUTTON_LEFT) {
        Vector2 at = WindowPoint(layout);
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        // Zero is not SDL_TOUCH_MOUSEID, the id SDL gives to mouse events it makes out of touches,
        // so this reads as a real mouse.
        e.button.which = 0;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        e.button.windowID = SDL_GetWindowID(window->Window());
        SDL_PushEvent(&e);
    }
    void Finger(Uint32 type, SDL_FingerID id, Vector2 layout) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, so dividing by the layout's size
        // is enough and the window's own size is not asked for: (540, 1500) becomes about (0.5,
        // 0.78).
        e.tfinger.x = layout.x / 1080;
        e.tfinger.y = layout.y / 1920;
        SDL_PushEvent(&e);
    }
    // Fills in only the key's code; modifiers and the repeat count stay zero, which makes it a
    // fresh press with no modifier held. No release follows unless the test pushes one with
    // SDL_KEYUP.
    void Key(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    void Pad(SDL_GameControllerButton button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = static_cast<Uint8>(button);
        SDL_PushEvent(&e);
    }
    // Whether the event makes a cut in the frame it comes.
    bool Cuts(const std::function<void()>& push) {
        // A cut shows as 3 along x and a platform at rest has 0 there, so anything above 1 means a
        // cut. The single step also handles events pushed before the call, and these can cut as
        // well.
        push();
        world->Step(0.1);
        return platform->Acceleration().x > 1;
    }

    // Declared before the world so that, even without TearDown, members destroyed in reverse order
    // would let the platform go before its window.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<World> world;
    SdlPlatform* platform = nullptr;
    InputProbe* probe = nullptr;
    int clicks = 0;
};

TEST_F(SdlPlatformTest, AClickOnAButtonClicksItAndTheMouseHeldElsewhereIsATouch) {
    // The point (300, 200) is the middle of the button. The click is counted in the frame of the
    // press, without waiting for the release.
    Mouse(SDL_MOUSEBUTTONDOWN, {300, 200});
    world->Step(0.1);
    EXPECT_EQ(clicks, 1);
    Mouse(SDL_MOUSEBUTTONDOWN, {300, 200}, SDL_BUTTON_RIGHT);  // only the left button counts
    Mouse(SDL_MOUSEBUTTONUP, {300, 200});
    world->Step(0.1);
    Mouse(SDL_MOUSEBUTTONDOWN, {540, 1500});
    world->Step(0.1);
    world->Step(0.1);
    Mouse(SDL_MOUSEBUTTONUP, {540, 1500});
    world->Step(0.1);
    EXPECT_EQ(clicks, 1);
    // Frame by frame: the press on the button is no touch, nor is the right button; the press at
    // (540, 1500), clear of the button, counts while it is held for two frames; the release ends
    // it.
    EXPECT_EQ(probe->touches, (std::vector<int>{0, 0, 1, 1, 0}));
}

TEST_F(SdlPlatformTest, FingersCountOneEachAndOneOnAButtonClicksIt) {
    Finger(SDL_FINGERDOWN, 7, {540, 1500});
    Finger(SDL_FINGERDOWN, 9, {540, 1700});
    world->Step(0.1);
    // This finger lands inside the button, which takes it: it clicks, and the count of touches
    // stays at the two fingers already down.
    Finger(SDL_FINGERDOWN, 11, {200, 150});
    world->Step(0.1);
    Finger(SDL_FINGERUP, 7, {540, 1500});
    Finger(SDL_FINGERUP, 11, {200, 150});
    world->Step(0.1);
    EXPECT_EQ(clicks, 1);
    // In the last frame finger 7 lifts, leaving finger 9 alone. Lifting finger 11 takes nothing
    // off, since it was never counted.
    EXPECT_EQ(probe->touches, (std::vector<int>{2, 2, 1}));
}

// Shift-Tab goes back through the focus; a controller's d-pad, A and B work it as the arrows, Enter
// and Escape do.
TEST_F(SdlPlatformTest, ShiftTabAndAControllersButtonsAreFocusKeys) {
    SDL_Event shiftTab{};
    shiftTab.type = SDL_KEYDOWN;
    shiftTab.key.keysym.sym = SDLK_TAB;
    // The event is built by hand because Key() leaves the modifiers at zero. The same key code
    // with Shift must come out as BackTab and not as Tab as well.
    shiftTab.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&shiftTab);
    world->Step(0.1);
    EXPECT_TRUE(platform->KeyDown(KeyCode::BackTab));
    EXPECT_FALSE(platform->KeyDown(KeyCode::Tab));
    const std::vector<std::pair<SDL_GameControllerButton, KeyCode>> buttons = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Return},       {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape}};
    // Every button gets a step of its own, so a match can only come from the press just pushed.
    for (auto [button, key] : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        SDL_PushEvent(&e);
        world->Step(0.1);
        EXPECT_TRUE(platform->KeyDown(key)) << SDL_GameControllerGetStringForButton(button);
    }
}

TEST_F(SdlPlatformTest, KeysAndClosingTheWindow) {
    // Several SDL keys may lead to one KeyCode: Escape and Backspace are both the back key, and
    // the keypad's Enter is Return.
    const std::vector<std::pair<SDL_Keycode, KeyCode>> keys = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_BACKSPACE, KeyCode::Escape}, {SDLK_MINUS, KeyCode::Minus},
        {SDLK_EQUALS, KeyCode::Equals}, {SDLK_c, KeyCode::C}, {SDLK_b, KeyCode::B}, {SDLK_d, KeyCode::D},
        {SDLK_z, KeyCode::Z}, {SDLK_0, KeyCode::Num0}, {SDLK_9, KeyCode::Num9}, {SDLK_F12, KeyCode::F12},
        {SDLK_TAB, KeyCode::Tab}, {SDLK_DOWN, KeyCode::Down}, {SDLK_KP_ENTER, KeyCode::Return}};
    for (auto [sdl, key] : keys) {
        Key(sdl);
        world->Step(0.1);
        EXPECT_TRUE(platform->KeyDown(key)) << SDL_GetKeyName(sdl);
        // No release was pushed, so the key still counts as held here. KeyDown has to be false all
        // the same, since it tells of the press and not of the holding.
        world->Step(0.1);
        EXPECT_FALSE(platform->KeyDown(key)) << "the next frame";
    }
    // An overlay that takes the back key once: the game does not see it, the other keys it does.
    int taken = 0;
    // Returning true keeps the event from the game. The && stops early, so the counter rises only
    // for key presses other than C: Escape makes it 1 and is taken, Backspace makes it 2 and
    // passes. The taker stays set for the rest of the test, but with the count past 1 it takes
    // nothing more.
    platform->SetEventTaker([&taken](const SDL_Event& e) {
        return e.type == SDL_KEYDOWN && e.key.keysym.sym != SDLK_c && ++taken == 1;
    });
    Key(SDLK_ESCAPE);
    Key(SDLK_c);
    world->Step(0.1);
    EXPECT_FALSE(platform->KeyDown(KeyCode::Escape));
    EXPECT_TRUE(platform->KeyDown(KeyCode::C));
    Key(SDLK_BACKSPACE);
    world->Step(0.1);
    EXPECT_TRUE(platform->KeyDown(KeyCode::Escape)) << "not taken the second time";
    EXPECT_EQ(taken, 2);

    int recentred = 0;
    // R is the key for this without any binding. The callback refers to a local variable, so the
    // world must not be stepped once the test body has ended.
    platform->SetRecentre([&recentred] { ++recentred; });
    Key(SDLK_r);
    world->Step(0.1);
    EXPECT_EQ(recentred, 1);

    // Closing the window only raises a request that can be read from the platform; the step that
    // handles it returns as usual.
    EXPECT_FALSE(platform->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world->Step(0.1);
    EXPECT_TRUE(platform->QuitRequested());
}

TEST_F(SdlPlatformTest, SpaceOrTheRightButtonIsOneCut) {
    // At rest the reading is gravity alone, one unit down. A cut adds 3 along x to it and leaves
    // the rest as it was.
    const Vector3 rest{0, -1, 0}, cut{3, -1, 0};
    EXPECT_EQ(platform->Acceleration(), rest);
    Key(SDLK_SPACE);
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), cut);
    // Space has not been released, yet the reading falls back to rest: a cut lasts for one frame,
    // however long the key is down.
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), rest);
    Mouse(SDL_MOUSEBUTTONDOWN, {540, 1500}, SDL_BUTTON_RIGHT);
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), cut);
    EXPECT_EQ(platform->TouchCount(), 0) << "no touch held";
}

// Frames come as fast as input does, so a flick is the motion of its milliseconds, however many
// frames it spans.
TEST_F(SdlPlatformTest, AFlickIsMeasuredOverTimeNotFrames) {
    // Added as they are, with their own times (a push would stamp them now).
    auto drag = [](Uint32 at, int x) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.timestamp = at;
        e.motion.state = SDL_BUTTON_MMASK;
        e.motion.xrel = x;
        // Adding by SDL_PeepEvents keeps the timestamp set above, where SDL_PushEvent would write
        // its own. The two zeros are a range of event types, which SDL ignores when adding.
        SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0);
    };
    auto cutNow = [this] {
        world->Step(0.002);
        return platform->Acceleration().x > 1;
    };
    // Starts a second ahead of the clock, so that the made-up times lie well after any event
    // stamped before them.
    const Uint32 t = SDL_GetTicks() + 1000;
    drag(t, 35);
    EXPECT_FALSE(cutNow());
    drag(t + 4, 35);
    // One motion of 35 pixels was not enough, two together are. The frame boundary between them
    // does not start the sum again.
    EXPECT_TRUE(cutNow()) << "70 pixels in 4 ms over two frames";
    drag(t + 8, 35);
    // Were the earlier 70 pixels still counted, these 35 would make 105 and cut again. The sum has
    // to start afresh after a cut.
    EXPECT_FALSE(cutNow()) << "the motion that made a cut makes no second one";
    drag(t + 100, 35);
    EXPECT_FALSE(cutNow());
    drag(t + 100 + SdlPlatform::kFlickMilliseconds + 1, 35);
    // The two motions are kFlickMilliseconds + 1 apart, the smallest whole step beyond the limit,
    // so they are not added up to the 70 pixels that cut before.
    EXPECT_FALSE(cutNow()) << "70 pixels, but slower than a flick";
}

TEST_F(SdlPlatformTest, TheCutBlockAndRecentreGoToTheKeysAndButtonsTheyAreBoundTo) {
    int recentred = 0;
    platform->SetRecentre([&recentred] { ++recentred; });
    // The first half checks the bindings in force before any Bind: X cuts, Y recentres, Left Ctrl
    // and the right shoulder block.
    EXPECT_TRUE(Cuts([&] { Pad(SDL_CONTROLLER_BUTTON_X); }));
    Pad(SDL_CONTROLLER_BUTTON_Y);
    Key(SDLK_LCTRL);
    world->Step(0.1);
    EXPECT_EQ(recentred, 1);
    EXPECT_EQ(platform->TouchCount(), 1) << "Left Ctrl held is the block";
    // Ctrl is let go in the same step as the shoulder goes down, so the one touch counted
    // afterwards is the shoulder's own.
    Key(SDLK_LCTRL, SDL_KEYUP);
    Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    world->Step(0.1);
    EXPECT_EQ(platform->TouchCount(), 1) << "and so is the right shoulder";
    Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLERBUTTONUP);
    world->Step(0.1);
    EXPECT_EQ(platform->TouchCount(), 0);

    // A binding belongs to a pair of kind and action, so a new key for the cut takes the place of
    // Space and leaves the controller's buttons as they are.
    platform->Bind(BindingKind::Key, BoundAction::Cut, SDLK_x);
    platform->Bind(BindingKind::Button, BoundAction::Block, SDL_CONTROLLER_BUTTON_A);
    platform->Bind(BindingKind::Key, BoundAction::Recentre, SDLK_F5);
    EXPECT_FALSE(Cuts([&] { Key(SDLK_SPACE); })) << "Space no longer cuts";
    EXPECT_TRUE(Cuts([&] { Key(SDLK_x); }));
    Key(SDLK_r);
    Key(SDLK_F5);
    Pad(SDL_CONTROLLER_BUTTON_A);
    world->Step(0.1);
    // Both R and F5 were pressed in this step. The count was 1 before; if R still worked as well
    // it would now be 3.
    EXPECT_EQ(recentred, 2) << "R no longer recentres, F5 does";
    EXPECT_EQ(platform->TouchCount(), 1);
    EXPECT_EQ(platform->BindingName(BindingKind::Key, platform->Binding(BindingKind::Key, BoundAction::Cut)), "X");
    EXPECT_EQ(platform->BindingName(BindingKind::Button, platform->Binding(BindingKind::Button, BoundAction::Block)), "A");
    // Past the last character, or a surrogate, a key has no character to be named by: no name.
    for (int code : {0x110000, 0xD800, 0x7FFFFFFF}) EXPECT_EQ(platform->BindingName(BindingKind::Key, code), "") << code;

    platform->Bind(BindingKind::Key, BoundAction::Cut, Platform::kDefaultBinding);
    EXPECT_TRUE(Cuts([&] { Key(SDLK_SPACE); })) << "the default again";
}

TEST_F(SdlPlatformTest, ACaptureTakesTheNextKeyOrButtonWhichThenDoesNothingElseAndTheBackKeyCancelsIt) {
    // Asserted because the rest of the test means nothing if no capture is under way. Until a key
    // arrives TakeCaptured answers -1.
    ASSERT_TRUE(platform->CaptureBinding(BindingKind::Key));
    EXPECT_EQ(platform->TakeCaptured(), -1);
    Pad(SDL_CONTROLLER_BUTTON_X);  // a button while a key is awaited does nothing
    // The step inside Cuts handles the X button pushed above as well as Space. Either would cut
    // outside a capture, so one check covers both.
    EXPECT_FALSE(Cuts([&] { Key(SDLK_SPACE); })) << "the key captured does not also cut";
    EXPECT_FALSE(platform->Capturing());
    EXPECT_EQ(platform->TakeCaptured(), SDLK_SPACE);
    // Reading the captured code clears it, so a caller that asks every frame gets it a single
    // time.
    EXPECT_EQ(platform->TakeCaptured(), -1) << "taken once";

    // Escape cancels even though a button is awaited and not a key. The answer is
    // kCaptureCancelled and not -1, so that a caller can tell giving up from still waiting.
    platform->CaptureBinding(BindingKind::Button);
    Key(SDLK_ESCAPE);
    world->Step(0.1);
    EXPECT_FALSE(platform->KeyDown(KeyCode::Escape)) << "the back key that cancels goes no further";
    EXPECT_EQ(platform->TakeCaptured(), Platform::kCaptureCancelled);

    platform->CaptureBinding(BindingKind::Button);
    Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    world->Step(0.1);
    EXPECT_EQ(platform->TakeCaptured(), SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
}

TEST_F(SdlPlatformTest, APhoneHeldAsTheSwordMovesAndTouchesWhileItIsHeard) {
    int vibrations = 0;
    platform->SetVibration([&vibrations] { ++vibrations; });
    // While the flag is true the reading given here stands in place of gravity at rest, and the
    // phone's touches are added to those of the window.
    platform->SetPhoneSword(true, Vector3{0.5f, -1, 0}, 1);
    Mouse(SDL_MOUSEBUTTONDOWN, {540, 1500});
    world->Step(0.1);
    EXPECT_EQ(platform->Acceleration(), (Vector3{0.5f, -1, 0}));
    EXPECT_EQ(platform->TouchCount(), 2) << "the phone's finger and the mouse's";
    // A frame without readings keeps the last; a cut key still cuts on top of the phone's.
    platform->SetPhoneSword(true, std::nullopt, std::nullopt);
    Key(SDLK_SPACE);
    world->Step(0.1);
    // The kept reading of 0.5 along x plus the cut's 3 gives 3.5; the phone's touch is kept too.
    EXPECT_EQ(platform->Acceleration(), (Vector3{3.5f, -1, 0}));
    EXPECT_EQ(platform->TouchCount(), 2);
    platform->Vibrate();
    EXPECT_EQ(vibrations, 1);
    // Fallen silent, the phone lets go and lies still.
    platform->SetPhoneSword(false, Vector3{9, 9, 9}, 3);
    world->Step(0.1);
    // With the flag false the values passed along with it, {9, 9, 9} and 3, must be ignored. The
    // one touch left is the mouse button, which was never released.
    EXPECT_EQ(platform->Acceleration(), (Vector3{0, -1, 0}));
    EXPECT_EQ(platform->TouchCount(), 1);
}

TEST_F(SdlPlatformTest, TheResolutionIsTheLayoutsAreaInTheWindow) {
    SDL_SetWindowSize(window->Window(), 800, 960);
    // The layout keeps its shape: at a height of 960 it is 960 × 1080 / 1920 = 540 wide, and the
    // other 260 pixels of the window are bars, not resolution.
    Resolution r = platform->CurrentResolution();
    EXPECT_EQ(r.width, 540);
    EXPECT_EQ(r.height, 960);
}

// Two controllers attached: the first is in use until the other is taken up, and when the one in
// use goes the other takes over.
TEST_F(SdlPlatformTest, TheControllerLastMovedIsTheOneInUse) {
    // The dummy driver's window never has the focus, without which SDL drops a controller's moves.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Six axes, fifteen buttons and no hats. The result is a device index, or negative if SDL
    // cannot make virtual joysticks, in which case the test is skipped below.
    int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    if (first < 0 || second < 0 || !SDL_IsGameController(first)) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    SDL_Joystick* sticks[2] = {SDL_JoystickOpen(first), SDL_JoystickOpen(second)};
    ASSERT_TRUE(sticks[0] && sticks[1]);
    // The platform names controllers by instance id. Unlike a device index it stays the same when
    // another device is detached.
    const int ids[2] = {SDL_JoystickInstanceID(sticks[0]), SDL_JoystickInstanceID(sticks[1])};
    world->Step(0.1);
    ASSERT_EQ(platform->ControllerCount(), 2u);
    EXPECT_EQ(platform->ControllerInUse(), ids[0]);

    // A stick leaning a little is drift; pushed over, or a button pressed, is the player's hand.
    SDL_JoystickSetVirtualAxis(sticks[1], 0, 4000);
    world->Step(0.1);
    EXPECT_EQ(platform->ControllerInUse(), ids[0]);
    // The earlier 4000 was about an eighth of the axis's range of 32767; 30000 is more than nine
    // tenths.
    SDL_JoystickSetVirtualAxis(sticks[1], 0, 30000);
    world->Step(0.1);
    EXPECT_EQ(platform->ControllerInUse(), ids[1]);
    // The second controller's stick is still pushed over here, but it sends nothing new. The fresh
    // press decides, so a held stick does not keep a controller in use.
    SDL_JoystickSetVirtualButton(sticks[0], 0, 1);
    world->Step(0.1);
    EXPECT_EQ(platform->ControllerInUse(), ids[0]);
    // The words name the controls of what was taken up last: the controller, then the keyboard,
    // then the mouse.
    EXPECT_EQ(platform->Controls(), ControlScheme::Controller);
    Key(SDLK_t);
    world->Step(0.1);
    EXPECT_EQ(platform->Controls(), ControlScheme::Keyboard);
    Mouse(SDL_MOUSEBUTTONDOWN, {540, 960});
    Mouse(SDL_MOUSEBUTTONUP, {540, 960});
    world->Step(0.1);
    EXPECT_EQ(platform->Controls(), ControlScheme::KeyboardAndMouse);

    SDL_JoystickClose(sticks[0]);
    SDL_JoystickDetachVirtual(first);
    world->Step(0.1);
    EXPECT_EQ(platform->ControllerCount(), 1u);
    EXPECT_EQ(platform->ControllerInUse(), ids[1]);
    SDL_JoystickClose(sticks[1]);
    // Detaching the first device moved the indices down, so the number in second no longer fits.
    // The device attached last is found at the end of the list.
    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    world->Step(0.1);
    EXPECT_EQ(platform->ControllerCount(), 0u);
    EXPECT_EQ(platform->ControllerInUse(), -1);
}

}  // namespace

namespace {

// A headless run's keys and buttons are the window's: a binding saved in one means the same key in
// the other, and is named alike.
TEST(DesktopInputCodes, AreSdlsOwnAndNamedAsSdlNamesThem) {
    // Checked by the compiler, so a code that drifts from SDL's stops the build before any test
    // runs.
    static_assert(DesktopInput::kTab == SDLK_TAB && DesktopInput::kReturn == SDLK_RETURN &&
                  DesktopInput::kEscape == SDLK_ESCAPE && DesktopInput::kSpace == SDLK_SPACE &&
                  DesktopInput::kBackspace == SDLK_BACKSPACE && DesktopInput::kLeftCtrl == SDLK_LCTRL &&
                  DesktopInput::kLeft == SDLK_LEFT && DesktopInput::kRight == SDLK_RIGHT &&
                  DesktopInput::kUp == SDLK_UP && DesktopInput::kDown == SDLK_DOWN && DesktopInput::kF1 == SDLK_F1);
    static_assert(int{DesktopInput::kButtonA} == SDL_CONTROLLER_BUTTON_A && int{DesktopInput::kButtonX} == SDL_CONTROLLER_BUTTON_X &&
                  int{DesktopInput::kButtonStart} == SDL_CONTROLLER_BUTTON_START &&
                  int{DesktopInput::kButtonRightShoulder} == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
                  int{DesktopInput::kButtonDpadDown} == SDL_CONTROLLER_BUTTON_DPAD_DOWN &&
                  int{DesktopInput::kButtonDpadRight} == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    std::vector<int> codes = {SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_BACKSPACE, SDLK_LCTRL, SDLK_LEFT,
                              SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_MINUS, SDLK_EQUALS};
    // SDL's letters, digits and F1 to F12 each have consecutive codes, which is what allows plain
    // counting here.
    for (int c = SDLK_a; c <= SDLK_z; ++c) codes.push_back(c);
    for (int c = SDLK_0; c <= SDLK_9; ++c) codes.push_back(c);
    for (int c = SDLK_F1; c <= SDLK_F12; ++c) codes.push_back(c);
    for (int code : codes) EXPECT_EQ(DesktopInput::KeyName(code), SDL_GetKeyName(code)) << code;
    // Every key a script names has the code the window's own event for it carries.
    for (int k = static_cast<int>(KeyCode::Escape); k <= static_cast<int>(KeyCode::F12); ++k) {
        // The loop relies on the KeyCode values running without gaps from Escape to F12. A key
        // added outside that range would not be checked; one added inside it without a code gives
        // -1 and fails.
        const int code = DesktopInput::CodeOf(static_cast<KeyCode>(k));
        EXPECT_NE(code, -1) << k;
        EXPECT_FALSE(DesktopInput::KeyName(code).empty()) << k;
    }
}

}  // namespace
