/*
 * Checks how a 48-byte tracker datagram is parsed into a pose and how that pose becomes a head
 * rotation. Datagram packs six doubles into bytes, Pose fills in only the angles, and Rotation
 * parses the bytes and converts the result, so the angle tests pass through the same parser as the
 * byte tests. The rest guards the edges: wrong lengths, numbers that are not finite, and angles
 * far beyond a turn.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tracker/HeadTrackerDatagram.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::byte>;

// Written out byte by byte, least significant first, as a tracker on any host sends them.
Bytes Datagram(std::array<double, 6> values) {
    Bytes out;
    for (double v : values) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        // The shift binds tighter than the mask, so step i takes bits 8i to 8i+7. The double 1.0,
        // with bits 0x3ff0000000000000, comes out as six zero bytes, then f0 and 3f.
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>(bits >> (8 * i) & 0xff));
    }
    return out;
}

Bytes Pose(double yaw, double pitch = 0, double roll = 0) { return Datagram({0, 0, 0, yaw, pitch, roll}); }

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so a dot product of -1 passes as well
    // as 1. Both sides must be of unit length; the tolerance lets through about half a degree of
    // difference.
    if (std::abs(std::abs(dot) - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Parse's result is dereferenced unchecked, so pass only datagrams that parse.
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
    EXPECT_EQ(pose->x, 1.0);
    EXPECT_EQ(pose->y, -2.0);
    EXPECT_EQ(pose->z, 0.5);
    EXPECT_EQ(pose->yaw, 90.0);
    EXPECT_EQ(pose->pitch, -12.5);
    EXPECT_EQ(pose->roll, 0.1);
}

TEST(HeadTrackerDatagramTest, AnythingButSixFiniteNumbersInFortyEightBytesIsNoPose) {
    Bytes good = Pose(10, 5, 1);
    for (std::size_t size : {0, 8, 47, 49, 96}) {
        Bytes b = good;
        // Growing fills with zero bytes, which read as the finite number 0, so at 49 and 96 bytes
        // only the length can be the reason for refusal.
        b.resize(size);
        EXPECT_FALSE(HeadTrackerDatagram::Parse(b)) << size << " bytes";
    }
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        for (std::size_t field = 0; field < 6; ++field) {
            std::array<double, 6> v{1, 2, 3, 10, 5, 1};
            v[field] = bad;
            EXPECT_FALSE(HeadTrackerDatagram::Parse(Datagram(v))) << bad << " in field " << field;
        }
    }
    EXPECT_TRUE(HeadTrackerDatagram::Parse(good));
}

TEST(HeadTrackerDatagramTest, TrackerAnglesTurnTheHeadAsTheSceneExpects) {
    // Yaw right turns the forward axis right; the tracker's pitch up lifts it; its roll right
    // lowers the right axis.
    Vector3 right = Rotation(Pose(30)) * Vector3::Forward();
    EXPECT_NEAR(right.x, std::sin(30 * std::numbers::pi / 180), 1e-5);
    Vector3 up = Rotation(Pose(0, 20)) * Vector3::Forward();
    EXPECT_NEAR(up.y, std::sin(20 * std::numbers::pi / 180), 1e-5);
    Vector3 tilted = Rotation(Pose(0, 0, 10)) * Vector3::Right();
    EXPECT_NEAR(tilted.y, -std::sin(10 * std::numbers::pi / 180), 1e-5);

    // All three together compose as the scene's Euler angles do.
    EXPECT_TRUE(SameRotation(Rotation(Pose(40, 25, -15)), Quaternion::Euler(-25, 40, 15)));
}

TEST(HeadTrackerDatagramTest, WholeTurnsChangeNothingAndHugeAnglesStayARotation) {
    EXPECT_TRUE(SameRotation(Rotation(Pose(30 + 720, -20 - 360, 5 + 360)), Rotation(Pose(30, -20, 5))));
    // These exceed what a float can hold, so narrowing them before taking off whole turns would
    // give infinity and then NaN.
    Quaternion q = Rotation(Pose(1e300, -1e308, 3e200));
    for (float c : {q.x, q.y, q.z, q.w}) EXPECT_TRUE(std::isfinite(c));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
}

}  // namespace
