/*
 * Drives a scripted wearable device and checks what reaches the game through the rotation matcher,
 * the control object, the sensor requirement and the connection panel. A case sets the device's
 * head or connection, steps the world by one fixed frame, and compares the result. Some readings
 * are taken before the step, because part of the device's answer changes as soon as the script
 * does. The panel cases also collect close results and trace lines, so that both the events and
 * their order can be compared.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/headless/ScriptedWearable.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/wearable/RotationMatcher.h"
#include "engine/wearable/WearableControl.h"
#include "engine/wearable/WearableRequirement.h"
#include "engine/tests/RecordingSink.h"

using namespace engine;

namespace {

constexpr double kDt = 0.1;
// Head angles are given in degrees while angular velocity is in radians per second, so the
// expected rates are multiplied by this.
constexpr float kRad = std::numbers::pi_v<float> / 180.0f;

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is the cosine of half the angle between them. A
    // tolerance of 1e-5 therefore accepts rotations up to about half a degree apart.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::abs(std::abs(dot) - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

using engine::tests::RecordingSink;

class WearableTest : public ::testing::Test {
protected:
    ScriptedWearable& device() { return *ScriptedWearable::Current(); }
    World world;
};

// Puts a matcher on an object named Player. The head is declared before the matcher because
// members are initialized in that order and the matcher is added to the head; the world comes from
// the base class and is ready before both.
class MatcherTest : public WearableTest {
protected:
    MatcherTest() : head(world.CreateObject("Player")), matcher(head->AddComponent<RotationMatcher>()) {}
    Quaternion Rotation() const { return head->GetTransform().Rotation(); }

    GameObject* head;
    RotationMatcher* matcher;
};

TEST_F(MatcherTest, WithoutADeviceTheObjectKeepsItsRotation) {
    Quaternion placed = Quaternion::Euler(0, 45, 0);
    head->GetTransform().SetRotation(placed);
    // The pose is set without a Connect, so it must not reach the object.
    device().SetHead(90, 30);
    world.Step(kDt);
    EXPECT_TRUE(SameRotation(Rotation(), placed));
}

TEST_F(MatcherTest, BeforeAReferenceTheObjectFollowsTheHeadAndAfterItTheHeadRelativeToTheReference) {
    device().Connect();
    // SetHead takes yaw, then pitch, then roll, whereas Euler takes pitch first; the same pose is
    // therefore Euler(20, 40, 5).
    device().SetHead(40, 20, 5);
    Quaternion h = Quaternion::Euler(20, 40, 5);
    world.Step(kDt);
    EXPECT_TRUE(SameRotation(Rotation(), h));

    Quaternion r = Quaternion::Euler(10, -70, 0);
    matcher->SetRelativeReference(r);
    world.Step(kDt);
    // The inverse goes on the left: it undoes the reference turn in world axes and leaves the
    // head's turn as seen from the reference. The other order would mix pitch and heading.
    EXPECT_TRUE(SameRotation(Rotation(), Quaternion::Inverse(r) * h));

    // The head held where it was at the reference is the rest orientation.
    device().SetHead(-70, 10);
    world.Step(kDt);
    EXPECT_TRUE(SameRotation(Rotation(), Quaternion::Identity()));

    matcher->ClearRelativeReference();
    world.Step(kDt);
    // The head has not moved since the rest check, so with the reference gone its own rotation,
    // equal to r, shows again.
    EXPECT_TRUE(SameRotation(Rotation(), r));
}

TEST_F(MatcherTest, TheNineAxisSettingFollowsTheNineAxisRotation) {
    matcher->useNineDof = true;
    device().Connect();
    device().SetHead(15, 0);
    world.Step(kDt);
    EXPECT_TRUE(SameRotation(Rotation(), device().LastFrame().rotationNineDof.value));
    EXPECT_TRUE(SameRotation(Rotation(), Quaternion::Euler(0, 15, 0)));
}

// The duck test reads the pitch of the matched object and needs a look down past 60 and short of
// 127 degrees, with the bounds themselves outside; the calibrated heading must not change that.
TEST_F(MatcherTest, PitchReadsBackExactlyAtTheDuckBoundsWhateverTheHeading) {
    device().Connect();
    for (float referenceYaw : {0.0f, 135.0f, -60.0f}) {
        matcher->SetRelativeReference(Quaternion::Euler(0, referenceYaw, 0));
        for (float yaw : {0.0f, 30.0f, 90.0f, 180.0f, 250.0f, -45.0f}) {
            for (float pitch : {60.0f, 61.0f, 126.0f, 127.0f}) {
                // The reference is a pure turn about the vertical, so it cancels out of the yaw
                // and leaves the pitch alone. With a reference of 135 and a yaw of 30 the head is
                // at 165 and the object at 30.
                device().SetHead(referenceYaw + yaw, pitch);
                world.Step(kDt);
                float x = head->GetTransform().EulerAngles().x;
                SCOPED_TRACE(::testing::Message() << "reference " << referenceYaw << ", yaw " << yaw << ", pitch " << pitch);
                EXPECT_NEAR(x, pitch, 1e-3f);
                // Stricter than the tolerance above: at a pitch of 60 a reading a hair over 60
                // would already count as ducking, and at 127 a reading a hair under.
                bool ducking = x > 60 && x < 127;
                EXPECT_EQ(ducking, pitch == 61.0f || pitch == 126.0f) << "read back as " << x;
            }
        }
    }
}

TEST_F(WearableTest, AngularVelocityIsTheHeadsTurnOverTheFrameUnlessGiven) {
    device().Connect();
    world.Step(kDt);
    device().SetHead(6, 0);  // 6 degrees right in one 0.1 s frame
    // Read before the step: the rate is the turn from the pose of the last step to the one just
    // set, here 6 degrees / 0.1 s = 60 degrees per second.
    Vector3 w = device().LastFrame().angularVelocity;
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(w.y, 60 * kRad, 1e-3f);
    EXPECT_NEAR(w.z, 0, 1e-4f);

    // The step makes the new pose the starting point, so a head that stays there has no rate left.
    world.Step(kDt);  // held still
    EXPECT_NEAR(device().LastFrame().angularVelocity.Magnitude(), 0, 1e-6f);

    device().SetHead(6, -3);  // 3 degrees up
    EXPECT_NEAR(device().LastFrame().angularVelocity.Magnitude(), 30 * kRad, 1e-3f);
    world.Step(kDt);

    device().SetAngularVelocity({0.5f, -0.25f, 2});
    world.Step(kDt);
    // A turn of 90 degrees in one frame would give a huge rate; the given value must win over it.
    device().SetHead(90, 0);
    EXPECT_EQ(device().LastFrame().angularVelocity, (Vector3{0.5f, -0.25f, 2}));

    device().ClearAngularVelocity();
    // The step takes in the turn to 90 first, so the rate worked out afterwards is that of a head
    // at rest.
    world.Step(kDt);
    EXPECT_NEAR(device().LastFrame().angularVelocity.Magnitude(), 0, 1e-6f);
}

TEST_F(WearableTest, ATurnAcrossTheBackIsTakenTheShortWay) {
    device().Connect();
    device().SetHead(179, 0);
    world.Step(kDt);
    device().SetHead(-179, 0);
    // From 179 to -179 is 2 degrees further right, or 20 degrees per second. Plain subtraction
    // would give 358 degrees the other way.
    EXPECT_NEAR(device().LastFrame().angularVelocity.y, 20 * kRad, 1e-2f);
}

TEST_F(WearableTest, ADisconnectedDeviceSendsNoNewFrames) {
    device().Connect();
    device().SetHead(10, 0);
    world.Step(kDt);
    device().Disconnect();
    device().SetHead(80, 40);
    world.Step(kDt);
    EXPECT_FALSE(WearableControl::Instance().ConnectedDevice());
    // The last frame sent before the disconnect stays readable, and the pose set after it leaves
    // no mark.
    EXPECT_TRUE(SameRotation(WearableControl::Instance().LastSensorFrame().rotationSixDof.value, Quaternion::Euler(0, 10, 0)));
}

TEST_F(WearableTest, TheControlObjectIsMadeOnceSurvivesSceneLoadsAndCarriesTheRequirement) {
    // Asking whether the control exists must not create it; Instance does that, on first use.
    EXPECT_FALSE(WearableControl::Exists());
    WearableControl& control = WearableControl::Instance();
    EXPECT_TRUE(WearableControl::Exists());
    EXPECT_EQ(&WearableControl::Instance(), &control);
    EXPECT_EQ(control.Object().Name(), WearableControl::kDefaultName);
    EXPECT_TRUE(control.Object().SurvivesSceneLoad());
    EXPECT_NE(control.Object().GetComponent<WearableRequirement>(), nullptr);

    // A second control object placed in a scene gives way to the first.
    Handle<WearableControl> extra = world.CreateObject("Other")->AddComponent<WearableControl>();
    // The surplus component is gone only after a step, and its Handle then tests false where a
    // bare pointer would dangle.
    world.Step(kDt);
    EXPECT_FALSE(extra);
    EXPECT_EQ(&WearableControl::Instance(), &control);

    // The reference taken above must not be used once the object is destroyed, so the rest goes
    // through Exists and Instance.
    world.Destroy(&control.Object());
    world.Step(kDt);
    EXPECT_FALSE(WearableControl::Exists());
    EXPECT_EQ(WearableControl::Instance().Object().Name(), WearableControl::kDefaultName);  // made again on demand
}

TEST_F(WearableTest, ControlEventsReportConnectionOnceAndSuspensionsWithTheirReason) {
    std::vector<std::string> connected;
    std::vector<int> suspended;
    // The listeners are added before the first Connect, so that no event is missed.
    WearableControl::DeviceConnected().Add([&](WearableDeviceInfo info) { connected.push_back(info.name); });
    WearableControl::SensorServiceSuspended().Add([&](int reason) { suspended.push_back(reason); });

    device().Connect();
    device().Connect();
    device().Suspend(WearableControl::kMultipointSuspension);
    device().Suspend(3);
    device().Disconnect();
    device().Connect();

    // Four calls around one Disconnect give two events: connecting while already connected is
    // silent, connecting again after a disconnect is not.
    EXPECT_EQ(connected.size(), 2u);
    EXPECT_EQ(suspended, (std::vector<int>{8192, 3}));
    // Stops the test if there is no device, as the next line dereferences the optional.
    ASSERT_TRUE(WearableControl::Instance().ConnectedDevice());
    EXPECT_EQ(WearableControl::Instance().ConnectedDevice()->name, connected.front());
}

// Settings made through the methods reach the device without a step, while those written into the
// fields wait for the component's first frame.
TEST_F(WearableTest, TheRequirementAsksTheDeviceAtOnceAndForDataOnItsFirstFrame) {
    auto* requirement = WearableControl::Instance().Object().GetComponent<WearableRequirement>();
    requirement->SetSensorUpdateInterval(40);
    requirement->EnableSensor(SensorId::Rotation);
    requirement->EnableSensor(SensorId::Gyroscope);
    EXPECT_EQ(device().UpdateInterval(), 40);
    EXPECT_TRUE(device().SensorEnabled(SensorId::Rotation));
    requirement->DisableSensor(SensorId::Rotation);
    EXPECT_FALSE(device().SensorEnabled(SensorId::Rotation));
    EXPECT_TRUE(device().SensorEnabled(SensorId::Gyroscope));

    auto* fromData = world.CreateObject("Sensors")->AddComponent<WearableRequirement>();
    fromData->updateInterval = 20;
    fromData->rotationNineDof = true;
    EXPECT_FALSE(device().SensorEnabled(SensorId::RotationNineDof));
    world.Step(kDt);
    // The second requirement's interval replaces the 40 asked for earlier.
    EXPECT_EQ(device().UpdateInterval(), 20);
    EXPECT_TRUE(device().SensorEnabled(SensorId::RotationNineDof));
    // Rotation was switched off above, and asking for the nine-axis sensor must not switch it on
    // again.
    EXPECT_FALSE(device().SensorEnabled(SensorId::Rotation));
}

// Listens for close results from construction on, because a panel may report one in its very first
// frame. The trace sink is a member and so records from before any panel is placed.
class PanelTest : public WearableTest {
protected:
    PanelTest() { ConnectionPanel::Closed().Add([this](ConnectionResult r) { results.push_back(r); }); }
    void PlacePanel() {
        world.CreateObject("Connector")->AddComponent<ConnectionPanel>();
        // The panel decides whether to show on its first frame, so placing it alone would change
        // nothing.
        world.Step(kDt);
    }
    RecordingSink trace;
    std::vector<ConnectionResult> results;
};

TEST_F(PanelTest, OnItsFirstFrameThePanelShowsWhenNoDeviceIsConnected) {
    PlacePanel();
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_TRUE(results.empty());

    EXPECT_TRUE(device().ClosePanel(ConnectionResult::Cancelled));
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_FALSE(device().ConnectedDevice());
    // Even a Success has no effect without a panel: no third result appears in the list below.
    EXPECT_FALSE(device().ClosePanel(ConnectionResult::Success));  // nothing to close

    ConnectionPanel::Show();
    ConnectionPanel::Show();  // already up
    EXPECT_TRUE(device().ClosePanel(ConnectionResult::Success));
    EXPECT_TRUE(device().ConnectedDevice());
    EXPECT_EQ(results, (std::vector<ConnectionResult>{ConnectionResult::Cancelled, ConnectionResult::Success}));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"panel op=show", "panel op=cancelled", "panel op=show", "panel op=success"}));
}

TEST_F(PanelTest, ASuccessConnectsBeforeThePanelReportsItsClose) {
    PlacePanel();
    // Starts out false, so the test also fails if the close is never reported.
    bool connectedAtClose = false;
    ConnectionPanel::Closed().Add([&](ConnectionResult) { connectedAtClose = device().ConnectedDevice().has_value(); });
    device().ClosePanel(ConnectionResult::Success);
    EXPECT_TRUE(connectedAtClose);
}

TEST_F(PanelTest, WithADeviceAlreadyConnectedThePanelReportsSuccessWithoutShowing) {
    device().Connect();
    PlacePanel();
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, (std::vector<ConnectionResult>{ConnectionResult::Success}));
    // No show line comes before the success, so the panel was not opened and closed again within
    // the frame.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"panel op=success"}));
}

TEST_F(PanelTest, APanelPlacedNotToShowOnStartDoesNothing) {
    auto* panel = world.CreateObject("Connector")->AddComponent<ConnectionPanel>();
    // Must be set before the first step, since that is when the panel reads it.
    panel->showOnStart = false;
    world.Step(kDt);
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_TRUE(results.empty());
}

}  // namespace
