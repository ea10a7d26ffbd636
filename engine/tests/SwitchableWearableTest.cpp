// The desktop's wearables behind one: the mouse's head, and the choice among devices on the panel.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/tests/RecordingSink.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"
#include "engine/wearable/WearableControl.h"

using namespace engine;

namespace {

TEST(VirtualHeadWearableTest, TheMouseTurnsYawAndPitchAndTheTurnIsTheAngularVelocity) {
    World world;
    VirtualHeadWearable head;
    // The mouse's head counts as connected from the moment it is made, with no step or frame
    // first, which lets a switch choosing it connect at once.
    EXPECT_TRUE(head.ConnectedDevice());
    world.Step(0.1);
    head.BeginFrame();
    // A frame with no turn behind it reads zero, not whatever the time step alone might give.
    EXPECT_EQ(head.LastFrame().angularVelocity.Magnitude(), 0);

    // 9 degrees right over a tenth of a second: about the up axis, positive to the right.
    head.Turn(9 / VirtualHeadWearable::kDegreesPerPixel, 0);
    world.Step(0.1);
    head.BeginFrame();
    Vector3 w = head.LastFrame().angularVelocity;
    // 9 degrees is 0.15708 radians, and over 0.1 seconds that makes about 1.5708 radians a second.
    // The frame's velocity is in radians while its Euler angles are in degrees.
    EXPECT_NEAR(w.y, 9 * 3.14159265f / 180 / 0.1f, 1e-3f);
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(head.LastFrame().rotationSixDof.value.EulerAngles().y, 9, 1e-3f);
    head.BeginFrame();  // no further motion
    world.Step(0.1);
    head.BeginFrame();
    // The head still faces 9 degrees, but the velocity comes from the change between frames, so
    // holding still must bring it back to zero.
    EXPECT_NEAR(head.LastFrame().angularVelocity.Magnitude(), 0, 1e-5f);

    // Looking far down is held short of straight down, inside the duck's range.
    head.Turn(0, 100000);
    EXPECT_EQ(head.Pitch(), VirtualHeadWearable::kMaxPitch);
    head.BeginFrame();
    // Read from the frame, not from Pitch(), so that the limit is shown to survive the trip
    // through the rotation. Down is the positive direction.
    float pitch = head.LastFrame().rotationSixDof.value.EulerAngles().x;
    EXPECT_GT(pitch, 60);
    EXPECT_LT(pitch, 127);
    head.Turn(0, -100000);
    EXPECT_EQ(head.Pitch(), -VirtualHeadWearable::kMaxPitch);
    // The product overflows a float to infinity. Once added to the yaw, it could not be undone by
    // a later finite turn.
    head.Turn(1e30f * 1e30f, 0);  // an infinity is no motion
    EXPECT_TRUE(std::isfinite(head.Yaw()));
}

// Puts a switch holding two devices into a world's services, with the mouse ready at once and a
// scripted tracker that connects when told. The lists keep what a game would hear, in order.
class SwitchableWearableTest : public ::testing::Test {
protected:
    SwitchableWearableTest() {
        auto owned = std::make_unique<SwitchableWearable>();
        // The raw pointers are taken before ownership moves away: the switch goes to the world's
        // services and the tracker to the switch. They hold only while those owners live.
        device = owned.get();
        auto scriptedOwned = std::make_unique<ScriptedWearable>();
        scripted = scriptedOwned.get();
        mouse = device->Add(std::make_unique<VirtualHeadWearable>());
        tracker = device->Add(std::move(scriptedOwned));
        world.GetServices().wearable = std::move(owned);
        WearableControl::DeviceConnected().Add([this](WearableDeviceInfo info) { connected.push_back(info.name); });
        ConnectionPanel::Closed().Add([this](ConnectionResult r) { results.push_back(r); });
        world.Step(0.1);
    }

    World world;
    tests::RecordingSink trace;
    SwitchableWearable* device;
    ScriptedWearable* scripted;
    // The slots Add handed out, which Choose and Device take to name a device.
    std::size_t mouse, tracker;
    std::vector<std::string> connected;
    std::vector<ConnectionResult> results;
};

TEST_F(SwitchableWearableTest, ChoosingTheMouseConnectsAtOnceAndTheGameSeesItsFrames) {
    ConnectionPanel::Show();
    EXPECT_TRUE(ConnectionPanel::Shown());
    // The mouse is connected in itself, yet the game sees no device until one is chosen.
    EXPECT_FALSE(WearableControl::Instance().ConnectedDevice());
    ASSERT_TRUE(device->Choose(mouse));
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(connected, std::vector<std::string>{"Virtual Head"});
    EXPECT_EQ(results, std::vector{ConnectionResult::Success});
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"panel op=show", "panel op=success"}));

    // The cast is sound because this slot was filled with a VirtualHeadWearable in the
    // constructor.
    static_cast<VirtualHeadWearable&>(device->Device(mouse)).Turn(150, 0);
    world.Step(0.1);
    EXPECT_NEAR(WearableControl::Instance().LastSensorFrame().rotationSixDof.value.EulerAngles().y,
                150 * VirtualHeadWearable::kDegreesPerPixel, 1e-3f);
    // Shown again with the device connected, it closes without showing.
    ConnectionPanel::Show();
    EXPECT_FALSE(ConnectionPanel::Shown());
    // Closing without showing still reports a result, so a game waiting on the panel is answered:
    // one from the choice, one from this call.
    EXPECT_EQ(results.size(), 2u);
    // Two devices were added, so slot 7 names none and the choice is refused.
    EXPECT_FALSE(device->Choose(7));

    // Asked for to change devices, it is shown all the same; the connected one chosen again closes it.
    ConnectionPanel::ShowToChange();
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_EQ(results.size(), 2u);
    ASSERT_TRUE(device->Choose(mouse));
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results.back(), ConnectionResult::Success);
}

TEST_F(SwitchableWearableTest, ASilentDeviceKeepsThePanelUntilItConnectsAndOnlyTheChosenOneCounts) {
    // Set on the switch before a device is chosen, these must reach the tracker behind it all the
    // same.
    device->EnableSensor(SensorId::Gyroscope);
    device->SetUpdateInterval(40);
    EXPECT_TRUE(scripted->SensorEnabled(SensorId::Gyroscope));
    EXPECT_EQ(scripted->UpdateInterval(), 40);

    ConnectionPanel::Show();
    device->Choose(tracker);
    // Time passing doesn't connect the tracker. The panel waits for Connect, which closes it
    // within the call, with no step needed.
    world.Step(0.1);
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_TRUE(results.empty());
    scripted->Connect();
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, std::vector{ConnectionResult::Success});
    EXPECT_EQ(connected.size(), 1u);

    // A device not chosen is not heard.
    int suspended = 0;
    WearableControl::SensorServiceSuspended().Add([&suspended](int) { ++suspended; });
    // The tracker is the chosen device here, so the event gets through and the count goes to 1.
    // After the mouse is chosen the same call must leave it at 1.
    scripted->Suspend(1);
    EXPECT_EQ(suspended, 1);
    device->Choose(mouse);
    scripted->Suspend(1);
    EXPECT_EQ(suspended, 1);
}

TEST_F(SwitchableWearableTest, CancelClosesThePanelCancelledWithNoDevice) {
    device->CancelPanel();  // not shown: nothing
    EXPECT_TRUE(results.empty());
    ConnectionPanel::Show();
    // Choosing a silent device leaves the panel open, so there is still something to cancel. The
    // result is then Cancelled, with no connection announced.
    device->Choose(tracker);
    device->CancelPanel();
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, std::vector{ConnectionResult::Cancelled});
    EXPECT_TRUE(connected.empty());
    EXPECT_EQ(trace.lines.back(), "panel op=cancelled");
}

}  // namespace
