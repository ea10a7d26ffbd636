/*
 * Tests the head tracker from the bytes of a datagram up to the rotation a game object shows. The
 * datagram tests call the parser directly; the others send real UDP datagrams over loopback to a
 * device inside a World. A frame does not wait for data, so these tests send, wait until the
 * socket is readable, and only then step the world. Steps have a fixed length of 0.1 s, which
 * makes turn rates and silences come out the same however fast the test runs.
 */
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"
#include "engine/tracker/HeadTrackerDatagram.h"
#include "engine/tracker/HeadTrackerWearable.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/wearable/RotationMatcher.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"
#include "engine/wearable/WearableControl.h"

using namespace engine;
using engine::tests::LogCapture;

namespace {

using Bytes = std::vector<std::byte>;

// Written out byte by byte, least significant first, as a tracker on any host sends them.
Bytes Datagram(std::array<double, 6> values) {
    // Shifting the bits of the double, rather than copying its memory, gives the same bytes on a
    // host of either byte order. 1.0 has the bits 0x3ff0000000000000, so it goes out as six zero
    // bytes, then f0, then 3f.
    Bytes out;
    for (double v : values) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>(bits >> (8 * i) & 0xff));
    }
    return out;
}

// Angles are in degrees and the position stays zero, since these tests look only at rotation.
Bytes Pose(double yaw, double pitch = 0, double roll = 0) { return Datagram({0, 0, 0, yaw, pitch, roll}); }

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is ignored. The dot is the
    // cosine of half the angle between the two, so the tolerance of 1e-5 lets through a difference
    // of about half a degree.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::abs(std::abs(dot) - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Dereferences the parse result unchecked, so it may be given only datagrams that hold a valid
// pose.
Quaternion Rotation(const Bytes& datagram) { return HeadTrackerDatagram::Parse(datagram)->HeadRotation(); }

TEST(HeadTrackerDatagramTest, SixLittleEndianDoublesInTheirOrder) {
    // 1, -2, 0.5, 90, -12.5, 0.1: the last has no two bytes alike, so any reordering shows.
    const std::uint8_t raw[48] = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x56, 0x40,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0xc0,  //
        0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xb9, 0x3f,
    };
    auto pose = HeadTrackerDatagram::Parse(std::as_bytes(std::span(raw)));
    ASSERT_TRUE(pose);
    // Exact comparison holds because the parser carries the bits over and does no arithmetic on
    // them.
    EXPECT_EQ(pose->x, 1.0);
    EXPECT_EQ(pose->y, -2.0);
    EXPECT_EQ(pose->z, 0.5);
    EXPECT_EQ(pose->yaw, 90.0);
    EXPECT_EQ(pose->pitch, -12.5);
    EXPECT_EQ(pose->roll, 0.1);
}

TEST(HeadTrackerDatagramTest, AnythingButSixFiniteNumbersInFortyEightBytesIsNoPose) {
    Bytes good = Pose(10, 5, 1);
    // resize cuts the end off or pads it with zero bytes. At 49 and 96 bytes a whole valid pose
    // still stands at the front, so only a check of the exact length turns them away.
    for (std::size_t size : {0, 8, 47, 49, 96}) {
        Bytes b = good;
        b.resize(size);
        EXPECT_FALSE(HeadTrackerDatagram::Parse(b)) << size << " bytes";
    }
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        for (std::size_t field = 0; field < 6; ++field) {
            // The other five values are good, so the bad one alone must cause the refusal, also in
            // the position fields that the rotation does not need.
            std::array<double, 6> v{1, 2, 3, 10, 5, 1};
            v[field] = bad;
            EXPECT_FALSE(HeadTrackerDatagram::Parse(Datagram(v))) << bad << " in field " << field;
        }
    }
    // The untouched datagram parses, so the refusals above came from the size or the value and not
    // from the base pose.
    EXPECT_TRUE(HeadTrackerDatagram::Parse(good));
}

// The mapping pinned here is Euler(-pitch, yaw, -roll), and the later tests write their expected
// rotations in that form: Pose(40, 25, -15) is Euler(-25, 40, 15).
TEST(HeadTrackerDatagramTest, TrackerAnglesTurnTheHeadAsTheSceneExpects) {
    // Yaw right turns the forward axis right; the tracker's pitch up lifts it; its roll right
    // lowers the right axis.
    Vector3 right = Rotation(Pose(30)) * Vector3::Forward();
    // The sine of 30 degrees is 0.5; angles taken as radians would give about -0.99.
    EXPECT_NEAR(right.x, std::sin(30 * std::numbers::pi / 180), 1e-5);
    Vector3 up = Rotation(Pose(0, 20)) * Vector3::Forward();
    EXPECT_NEAR(up.y, std::sin(20 * std::numbers::pi / 180), 1e-5);
    Vector3 tilted = Rotation(Pose(0, 0, 10)) * Vector3::Right();
    EXPECT_NEAR(tilted.y, -std::sin(10 * std::numbers::pi / 180), 1e-5);

    // All three together compose as the scene's Euler angles do.
    EXPECT_TRUE(SameRotation(Rotation(Pose(40, 25, -15)), Quaternion::Euler(-25, 40, 15)));
}

TEST(HeadTrackerDatagramTest, WholeTurnsChangeNothingAndHugeAnglesStayARotation) {
    // Yaw 750, pitch -380 and roll 365 must reduce to 30, -20 and 5.
    EXPECT_TRUE(SameRotation(Rotation(Pose(30 + 720, -20 - 360, 5 + 360)), Rotation(Pose(30, -20, 5))));
    // These are finite doubles, so the parser accepts them, but they lie far beyond the range of
    // float. Narrowed before being reduced to one turn they would become infinite and the rotation
    // NaN.
    Quaternion q = Rotation(Pose(1e300, -1e308, 3e200));
    for (float c : {q.x, q.y, q.z, q.w}) EXPECT_TRUE(std::isfinite(c));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
}

// The length of every frame stepped below, in seconds. The expected turn rates and the counts of
// silent frames are worked out from it.
constexpr double kDt = 0.1;
constexpr float kRad = std::numbers::pi_v<float> / 180.0f;

// Sends to the device as a tracker on the same machine does.
class Tracker {
public:
    // The socket is not bound to a port of its own; the system gives it one at the first send.
    explicit Tracker(int port) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
    }
    ~Tracker() { close(fd_); }
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // A failed ASSERT returns from this helper only, so the calling test goes on. An empty
    // datagram is a valid send and returns 0, which matches its size.
    void Send(const Bytes& datagram) {
        ASSERT_EQ(sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_),
                  static_cast<ssize_t>(datagram.size()));
    }

private:
    int fd_;
    sockaddr_in to_{};
};

// Any free port, so that runs side by side never meet.
HeadTrackerWearable& InstallOnAnyPort(World& world) {
    // The reference is taken before the move and stays good as long as the world keeps this device
    // as its wearable. The port chosen for 0 is read from LocalPort afterwards.
    auto device = std::make_unique<HeadTrackerWearable>(HeadTrackerWearable::kDefaultAddress, 0);
    auto& installed = *device;
    world.GetServices().wearable = std::move(device);
    return installed;
}

class HeadTrackerTest : public ::testing::Test {
protected:
    // RotationMatcher carries the head's rotation over to the player, which is what Seen reads.
    // The connect events are counted so that tests can show there was just one.
    HeadTrackerTest() {
        player->AddComponent<RotationMatcher>();
        device().DeviceConnected().Add([this](WearableDeviceInfo) { ++connected; });
    }

    HeadTrackerWearable& device() { return device_; }

    // One datagram, then the frame that reads it.
    void SendAndStep(const Bytes& datagram) {
        // The wait comes before the step because a frame takes only what has already arrived. Five
        // seconds is a limit for failure; normally the wait ends as soon as the datagram is there.
        tracker.Send(datagram);
        ASSERT_TRUE(device().WaitForDatagram(5000));
        world.Step(kDt);
    }

    Quaternion Seen() const { return player->GetTransform().Rotation(); }

    // Members are initialised in this order and depend on it: the device is installed in the
    // world, and the tracker needs the port the device has bound.
    World world;
    HeadTrackerWearable& device_ = InstallOnAnyPort(world);
    GameObject* player = world.CreateObject("Player");
    Tracker tracker{device_.LocalPort()};
    int connected = 0;
};

TEST_F(HeadTrackerTest, TheFirstGoodPoseConnectsAndTheGameSeesTheHeadTurn) {
    ASSERT_TRUE(device().Listening());
    EXPECT_NE(device().LocalPort(), 0);
    // A frame with nothing to read must not connect the device, even though it is listening.
    world.Step(kDt);
    EXPECT_FALSE(WearableControl::Instance().ConnectedDevice());

    SendAndStep(Pose(30, -10));
    Quaternion expected = Quaternion::Euler(10, 30, 0);  // looking right and a little down
    ASSERT_TRUE(WearableControl::Instance().ConnectedDevice());
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(SameRotation(WearableControl::Instance().LastSensorFrame().rotationSixDof.value, expected));
    EXPECT_TRUE(SameRotation(Seen(), expected));

    // A second pose moves the head but raises no second connect event.
    SendAndStep(Pose(-45, 20, 5));
    EXPECT_TRUE(SameRotation(Seen(), Quaternion::Euler(-20, -45, -5)));
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(device().Receiving());

    // Silent for a second: still connected, but no longer receiving, until the next pose.
    for (double t = 0; t < HeadTrackerWearable::kSilentAfter - 0.25; t += kDt) world.Step(kDt);
    // Eight steps have run, for t from 0 to 0.7, so the last pose is 0.8 s old, within the limit
    // of 1 s.
    EXPECT_TRUE(device().Receiving());
    // Six more steps make it 1.4 s. Both checks stay well away from the limit, so rounding in the
    // summed time cannot tip them.
    for (int i = 0; i < 6; ++i) world.Step(kDt);
    EXPECT_FALSE(device().Receiving());
    EXPECT_TRUE(device().ConnectedDevice());
    SendAndStep(Pose(0, 0));
    EXPECT_TRUE(device().Receiving());
}

TEST_F(HeadTrackerTest, MalformedDatagramsAreDroppedAndNeverConnectOrMoveTheHead) {
    // The angles in the bad datagrams differ from the pose sent later, so one taken by mistake
    // would show as a turn of the head.
    auto longer = Pose(90, 45);
    longer.push_back(std::byte{0});
    auto shorter = Pose(90, 45);
    shorter.pop_back();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"47 bytes", shorter},
        {"49 bytes", longer},
        {"a NaN", Pose(90, nan)},
        {"an infinity", Datagram({inf, 0, 0, 90, 45, 0})},
        {"nothing", {}},
        {"a kilobyte", Bytes(1024, std::byte{0})},
    };

    // Made before the first bad datagram, since the log line expected below comes with that one.
    LogCapture log;
    for (auto& [what, datagram] : bad) {
        SCOPED_TRACE(what);
        SendAndStep(datagram);
        EXPECT_FALSE(device().ConnectedDevice());
    }
    EXPECT_EQ(device().DroppedDatagrams(), bad.size());
    // The message names the first datagram dropped, so the 47-byte case must stay first in the
    // list.
    EXPECT_EQ(log.Count("Head tracker: dropped a datagram of 47 bytes; a pose is 48"), 1);
    // The shorter text matches a drop of any size, so a count of 1 means that six drops gave one
    // log line.
    EXPECT_EQ(log.Count("Head tracker: dropped"), 1);

    SendAndStep(Pose(10));
    ASSERT_TRUE(device().ConnectedDevice());
    // The same list again, now that a pose is held: the head must stay at yaw 10 and not fall back
    // or follow the bad data.
    for (auto& [what, datagram] : bad) {
        SCOPED_TRACE(what);
        SendAndStep(datagram);
        EXPECT_TRUE(SameRotation(Seen(), Quaternion::Euler(0, 10, 0)));
    }
    EXPECT_EQ(device().DroppedDatagrams(), 2 * bad.size());
    EXPECT_EQ(connected, 1);
}

TEST_F(HeadTrackerTest, AngularVelocityIsTheTurnBetweenPosesOverTheTimeBetweenThem) {
    // The first pose has none before it to turn from, so the rate is zero.
    SendAndStep(Pose(0));
    EXPECT_EQ(device().LastFrame().angularVelocity, Vector3{});

    SendAndStep(Pose(6));  // 6 degrees right in one 0.1 s frame
    Vector3 w = device().LastFrame().angularVelocity;
    EXPECT_NEAR(w.x, 0, 1e-4f);
    // 6 degrees in 0.1 s is 60 degrees a second, about 1.05 radians a second.
    EXPECT_NEAR(w.y, 60 * kRad, 1e-3f);
    EXPECT_NEAR(w.z, 0, 1e-4f);

    // A tracker slower than the frames: between its poses the head still turns at that rate...
    world.Step(kDt);
    EXPECT_NEAR(device().LastFrame().angularVelocity.y, 60 * kRad, 1e-3f);
    // ...and the next pose's turn is spread over both frames: 3 degrees up in 0.2 s.
    SendAndStep(Pose(6, 3));
    w = device().LastFrame().angularVelocity;
    // 3 degrees over 0.2 s is 15 degrees a second; dividing by the last frame alone would give 30.
    EXPECT_NEAR(w.Magnitude(), 15 * kRad, 1e-3f);
    EXPECT_LT(w.x, 0);  // up is against the scene's pitch

    // A tracker gone quiet reads as a head held still.
    world.Step(kDt);
    // 0.1 s after the pose, still inside kStillAfter, so the last rate holds.
    EXPECT_GT(device().LastFrame().angularVelocity.Magnitude(), 0);
    // Two steps with no check between them: the first lands on the limit of 0.2 s itself, where
    // rounding decides, and the second goes past it to 0.3 s.
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(device().LastFrame().angularVelocity, Vector3{});
    EXPECT_TRUE(device().ConnectedDevice());
}

TEST_F(HeadTrackerTest, APoseThatComesDuringAFrameTurnsTheHeadBeforeItsSoundIsPlaced) {
    SendAndStep(Pose(0));
    bool sent = false;
    world.InputRead().Add([&] {  // after the frame's own read
        // The handler runs in every frame, and exchange gives back the old value, so only the
        // first run sends.
        if (std::exchange(sent, true)) return;
        tracker.Send(Pose(30));
        ASSERT_TRUE(device().WaitForDatagram(5000));
    });
    world.Step(kDt);
    // The pose arrived after BeginFrame had read, so the player can show it in this same frame
    // only through the late read.
    EXPECT_TRUE(SameRotation(Seen(), Quaternion::Euler(0, 30, 0)));
    EXPECT_EQ(device().LastFrame().angularVelocity, Vector3{});  // the turn counts from the next frame

    // As when the pose is read at the next frame: the turn since the pose before, over their frames.
    world.Step(kDt);
    // The pose before was read two frames ago, so 30 degrees are spread over 0.2 s: 150 degrees a
    // second, about 2.6 radians a second.
    EXPECT_NEAR(device().LastFrame().angularVelocity.Magnitude(), 30 * kRad / (2 * kDt), 1e-3f);
    EXPECT_TRUE(SameRotation(Seen(), Quaternion::Euler(0, 30, 0)));
}

TEST_F(HeadTrackerTest, AFloodIsReadOverSeveralFramesEndingAtTheNewestPose) {
    // 80 datagrams with yaw 0 to 79. One frame reads at most 64 of them, so the first step cannot
    // get beyond yaw 63.
    const int count = HeadTrackerWearable::kMaxDatagramsPerFrame + 16;
    for (int i = 0; i < count; ++i) tracker.Send(Pose(i));
    ASSERT_TRUE(device().WaitForDatagram(5000));
    world.Step(kDt);
    Quaternion newest = Quaternion::Euler(0, static_cast<float>(count - 1), 0);
    EXPECT_FALSE(SameRotation(Seen(), newest));
    // The number of frames needed is left open and 50 only bounds the loop. The result of the wait
    // is ignored, because the check after the loop decides.
    for (int frame = 0; frame < 50 && !SameRotation(Seen(), newest); ++frame) {
        device().WaitForDatagram(100);
        world.Step(kDt);
    }
    EXPECT_TRUE(SameRotation(Seen(), newest));
}

// A frame loop that waits is woken once for what arrived, however much arrives before it reads,
// and again for what arrives after.
TEST_F(HeadTrackerTest, AnArrivalWakesTheFrameLoopOnceUntilTheNextRead) {
    // Shared with the watch's thread, which may outlive this body until the device goes.
    struct Wakes {
        std::mutex m;
        std::condition_variable woken;
        int count = 0;
    };
    auto wakes = std::make_shared<Wakes>();
    device().WakeOnArrival([wakes] {
        // The callback runs on the watch's thread while the test reads the count, so both take the
        // lock.
        std::lock_guard lock(wakes->m);
        ++wakes->count;
        wakes->woken.notify_all();
    });
    auto wakesReach = [wakes](int count, std::chrono::milliseconds within = std::chrono::seconds(10)) {
        std::unique_lock lock(wakes->m);
        // The predicate is tested before waiting, so a wake that came before this call still
        // counts. On a timeout the result is false.
        return wakes->woken.wait_for(lock, within, [&] { return wakes->count >= count; });
    };
    tracker.Send(Pose(10));
    ASSERT_TRUE(wakesReach(1));
    tracker.Send(Pose(20));
    tracker.Send(Pose(30));
    // Were it woken again, it would be at once.
    EXPECT_FALSE(wakesReach(2, std::chrono::milliseconds(200))) << "woken again before the frame read";
    // The read takes all the waiting datagrams, ending at yaw 30, and lets the next arrival wake
    // the loop again.
    world.Step(kDt);
    EXPECT_TRUE(SameRotation(Seen(), Quaternion::Euler(0, 30, 0)));
    tracker.Send(Pose(40));
    EXPECT_TRUE(wakesReach(2));
}

TEST_F(HeadTrackerTest, ThePanelWaitsForTheFirstPoseOrClosesAtOnceWhenConnected) {
    std::vector<ConnectionResult> closed;
    ConnectionPanel::Closed().Add([&](ConnectionResult r) { closed.push_back(r); });

    ConnectionPanel::Show();
    // A frame without a datagram leaves the panel open and reports no result.
    world.Step(kDt);
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_TRUE(closed.empty());
    // Cancelling closes the panel during the call, with no frame needed.
    device().CancelPanel();
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(closed, std::vector{ConnectionResult::Cancelled});

    ConnectionPanel::Show();
    // The frame that reads the first pose both connects the device and closes the panel with
    // success.
    SendAndStep(Pose(0));
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(closed, (std::vector{ConnectionResult::Cancelled, ConnectionResult::Success}));
    EXPECT_EQ(connected, 1);

    // Already connected, so the panel has closed by the time Show returns; no step comes between.
    ConnectionPanel::Show();
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(closed.back(), ConnectionResult::Success);
    EXPECT_EQ(closed.size(), 3u);
}

TEST_F(HeadTrackerTest, RecentreReachesTheGameThroughTheControl) {
    int asked = 0;
    WearableControl::RecentreRequested().Add([&] { ++asked; });
    // Asked of the device itself but counted through the control's static event, which is where a
    // game listens.
    device().RequestRecentre();
    EXPECT_EQ(asked, 1);
}

TEST(HeadTrackerListenTest, AnAddressItCannotListenOnIsReportedAndTheDeviceStaysUsable) {
    World world;
    // It has to stay alive through the loop, or its port would be free again and the first case
    // could bind it.
    HeadTrackerWearable first("127.0.0.1", 0);  // holds its port for the first case
    std::string taken = std::to_string(first.LocalPort());
    // Each case holds the address, the port, the start of the error and the whole problem text.
    // Where bind fails the error stops after the step's name, because the rest is the system's own
    // wording. The last case relies on this machine not having that address.
    const std::vector<std::tuple<std::string, int, std::string, std::string>> cases = {
        {"127.0.0.1", first.LocalPort(), "cannot listen on 127.0.0.1:" + taken + ": bind: ",
         "Port " + taken + " is in use by another program"},
        {"localhost", 4242, "cannot listen on localhost:4242: \"localhost\" is not an IPv4 address",
         "The address \"localhost\" is not an IPv4 address like 127.0.0.1"},
        {"127.0.0.1", 70000, "cannot listen on 127.0.0.1:70000: the port must be 0 to 65535",
         "Port 70000 is not a port: they go from 0 to 65535"},
        {"10.255.255.1", 4242, "cannot listen on 10.255.255.1:4242: bind: ", "This computer has no address 10.255.255.1"},
    };
    for (auto& [address, port, error, problem] : cases) {
        SCOPED_TRACE(address + ":" + std::to_string(port));
        // Made before the device, whose constructor already tries to listen and logs the failure.
        LogCapture log;
        world.GetServices().wearable = std::make_unique<HeadTrackerWearable>(address, port);
        auto& device = static_cast<HeadTrackerWearable&>(*world.GetServices().wearable);
        EXPECT_FALSE(device.Listening());
        // rfind with position 0 can match only at the start, so this checks that the error begins
        // with the expected text.
        EXPECT_EQ(device.ListenError().rfind(error, 0), 0u) << device.ListenError();
        EXPECT_EQ(device.ListenProblem(), problem);
        EXPECT_TRUE(log.Contains("Head tracker: " + error));
        EXPECT_EQ(device.LocalPort(), 0);

        world.Step(kDt);
        EXPECT_FALSE(device.ConnectedDevice());
        // Nothing can arrive, so the panel stays open, and the wait returns false at once because
        // the receiver is closed.
        device.ShowPanel();
        EXPECT_TRUE(device.PanelShown());
        EXPECT_FALSE(device.WaitForDatagram(0));
    }
}

// Chosen on the desktop's panel among others: the panel waits while the tracker is silent, even
// with the other devices' frames read, and its first pose connects it.
TEST(HeadTrackerChoiceTest, ChosenButSilentThePanelWaitsForTheFirstDatagram) {
    World world;
    auto switchable = std::make_unique<SwitchableWearable>();
    // Plain pointers and references are kept before ownership moves away: the world ends up owning
    // the switchable device, which owns the head tracker.
    auto* device = switchable.get();
    device->Add(std::make_unique<VirtualHeadWearable>());
    auto owned = std::make_unique<HeadTrackerWearable>(HeadTrackerWearable::kDefaultAddress, 0);
    auto& headTracker = *owned;
    std::size_t index = device->Add(std::move(owned));
    world.GetServices().wearable = std::move(switchable);
    std::vector<ConnectionResult> results;
    ConnectionPanel::Closed().Add([&results](ConnectionResult r) { results.push_back(r); });
    int connected = 0;
    WearableControl::DeviceConnected().Add([&connected](WearableDeviceInfo) { ++connected; });

    ConnectionPanel::Show();
    // The choice is made while the panel is already open, and choosing a device that has had no
    // datagram must not close it.
    device->Choose(index);
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    EXPECT_TRUE(ConnectionPanel::Shown());
    EXPECT_FALSE(WearableControl::Instance().ConnectedDevice());

    Tracker sender(headTracker.LocalPort());
    sender.Send(Pose(30));
    ASSERT_TRUE(headTracker.WaitForDatagram(5000));
    // One frame takes the pose through the switchable device: it connects, closes the panel with a
    // single success and reaches the control's sensor frame.
    world.Step(kDt);
    EXPECT_FALSE(ConnectionPanel::Shown());
    EXPECT_EQ(results, std::vector{ConnectionResult::Success});
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(SameRotation(WearableControl::Instance().LastSensorFrame().rotationSixDof.value, Rotation(Pose(30))));
}

}  // namespace
