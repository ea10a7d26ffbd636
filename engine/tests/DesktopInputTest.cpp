/*
 * Feeds a DesktopInput hand-made key, stick, mouse and controller events and checks what reaches
 * the head, the focus keys and the pointer. Frame puts the events between BeginFrame and EndFrame,
 * so the checks after it read the outcome of one quarter-second frame. Held keys, bindings and the
 * turn speed carry over from frame to frame, so the frames of a test cannot be reordered. In a
 * menu BeginFrame gets null for the head, and the same arrows then serve the focus.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/DesktopInput.h"

using namespace engine;

namespace {

// What the head was told, summed over a frame.
class HeadSeen : public DesktopInput::Head {
public:
    void Turn(float dx, float dy) override { pixels += dx + dy; }
    void Spin(float yawDegrees) override { degrees += yawDegrees; }
    void Duck() override { ducked = true; }
    float pixels = 0, degrees = 0;
    bool ducked = false;
};

class DesktopInputTest : public ::testing::Test {
protected:
    DesktopInputTest() {
        // Notes each call, so that the list also shows when no call was made.
        input.SetPointerHold([this](bool held) { holds.push_back(held); });
    }
    // One frame of 1/4 s, in play or in a menu, with its events.
    void Frame(bool inPlay, const std::function<void()>& events = {}) {
        // Emptied first, so that the sums cover this frame alone.
        head = HeadSeen{};
        input.BeginFrame(inPlay ? &head : nullptr);
        if (events) events();
        input.EndFrame(0.25);
    }
    void Key(int code, std::optional<KeyCode> key, bool down) { input.Key(code, key, down); }

    DesktopInput input;
    HeadSeen head;
    std::vector<bool> holds;
};

TEST_F(DesktopInputTest, TheTurningKeysAndTheStickTurnTheHeadAtTheTurnSpeedForAsLongAsTheyAreHeld) {
    Frame(true, [&] { Key(DesktopInput::kLeft, KeyCode::Left, true); });
    EXPECT_FLOAT_EQ(head.degrees, -90 * 0.25f);
    Frame(true, [&] { Key(DesktopInput::kRight, KeyCode::Right, true); });
    EXPECT_FLOAT_EQ(head.degrees, 0) << "both held: they cancel";
    Frame(true, [&] { Key(DesktopInput::kLeft, KeyCode::Left, false); });
    EXPECT_FLOAT_EQ(head.degrees, 90 * 0.25f);
    input.SetTurnSpeed(180);
    Frame(true, [&] { Key(DesktopInput::kRight, KeyCode::Right, false); });
    EXPECT_FLOAT_EQ(head.degrees, 0);

    struct Lean {
        float x;
        float degrees;
    };
    // No rescaling beyond the dead zone: a lean of 0.5 at 180 degrees a second gives 0.5 * 180 *
    // 0.25 = 22.5. A lean of exactly the dead zone still counts as rest.
    for (Lean l : {Lean{0.5f, 0.5f * 180 * 0.25f}, Lean{-1, -180 * 0.25f}, Lean{DesktopInput::kStickDeadZone, 0},
                   Lean{-0.2f, 0}}) {
        Frame(true, [&] { input.Stick(l.x, 0.7f); });
        EXPECT_FLOAT_EQ(head.degrees, l.degrees) << l.x;
    }
    Frame(false);
    EXPECT_FLOAT_EQ(head.degrees, 0) << "nothing turns in a menu";
}

TEST_F(DesktopInputTest, InPlayTheHeadsKeysAreNoFocusKeysAndInMenusTheyAre) {
    Frame(false, [&] {
        Key(DesktopInput::kDown, KeyCode::Down, true);
        Key(DesktopInput::kLeft, KeyCode::Left, true);
    });
    EXPECT_TRUE(input.KeyDown(KeyCode::Down));
    EXPECT_TRUE(input.KeyDown(KeyCode::Left));
    EXPECT_FALSE(head.ducked);
    Frame(true, [&] {
        // Down is still held from the menu frame; letting go and pressing again makes this a press
        // made in play.
        Key(DesktopInput::kDown, KeyCode::Down, false);
        Key(DesktopInput::kDown, KeyCode::Down, true);
        Key(DesktopInput::kUp, KeyCode::Up, true);
        input.ControllerButton(DesktopInput::kButtonDpadDown, true);
    });
    EXPECT_FALSE(input.KeyDown(KeyCode::Down));
    EXPECT_TRUE(input.KeyDown(KeyCode::Up)) << "not the head's";
    EXPECT_TRUE(head.ducked);
    // The head was reset for this frame and nothing is newly pressed, so Duck must be told again
    // in each frame it is held.
    Frame(true, [&] { Key(DesktopInput::kDown, KeyCode::Down, false); });
    EXPECT_TRUE(head.ducked) << "the d-pad still holds it";
    Frame(true, [&] { input.ControllerButton(DesktopInput::kButtonDpadDown, false); });
    EXPECT_FALSE(head.ducked);

    // Moved to J, the left turn leaves the arrow to the focus, even in play.
    input.Bind(BindingKind::Key, BoundAction::TurnLeft, 'j');
    Frame(true, [&] {
        Key(DesktopInput::kLeft, KeyCode::Left, false);
        Key(DesktopInput::kLeft, KeyCode::Left, true);
        Key('j', KeyCode::J, true);
    });
    EXPECT_TRUE(input.KeyDown(KeyCode::Left));
    EXPECT_FALSE(input.KeyDown(KeyCode::J));
    EXPECT_FLOAT_EQ(head.degrees, -90 * 0.25f);
}

TEST_F(DesktopInputTest, PlayHoldsThePointerForTheMouseToTurnTheHeadAndTabLetsItGoAndTakesItAgain) {
    Frame(false, [&] { input.MouseMotion(10, 0, false, 0); });
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(head.pixels, 0);
    Frame(true, [&] { input.MouseMotion(10, 5, false, 0); });
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(head.pixels, 15);
    Frame(true, [&] {
        // Tab comes before the motion: it frees the pointer at once, within the frame, and the 10
        // pixels after it are lost to the head.
        Key(DesktopInput::kTab, KeyCode::Tab, true);
        input.MouseMotion(10, 0, false, 0);
    });
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(head.pixels, 0) << "a free pointer turns nothing";
    Frame(true, [&] { Key(DesktopInput::kTab, KeyCode::Tab, true); });
    EXPECT_TRUE(input.PointerHeld());
    Frame(false);
    EXPECT_FALSE(input.PointerHeld()) << "a menu frees it";
    // One call for each change: play, Tab, Tab, menu. The first menu frame changed nothing and
    // made none.
    EXPECT_EQ(holds, (std::vector<bool>{true, false, true, false}));

    // While held, the left button is a touch on no button.
    Frame(true, [&] { input.MouseButton(DesktopInput::Mouse::Left, true, {100, 100}); });
    ASSERT_EQ(input.PointersDown().size(), 1u);
    // The event's own 100, 100 is not passed on: x lies left of the screen.
    EXPECT_LT(input.PointersDown()[0].position.x, 0);
    EXPECT_EQ(input.Touches(), 1);
}

}  // namespace
