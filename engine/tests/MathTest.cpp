#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Math.h"

using namespace engine;

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The duck's threshold and the look-down window are compared with the pitch read every frame: the
// pitch alone must read exactly what the full decomposition reads, on either side of each edge.
TEST(MathTest, EulerPitchReadsTheBitsOfEulerAnglesPitch) {
    const float pitches[] = {0,      -0.0001f, 0.0001f,  59.9999f, 60,       60.0001f, 89.99999f, 89.9999f, 90,
                             90.0001f, 90.00001f, 91, 126.9999f, 127, 127.0001f, 180, 269.9999f, 270, 359.9999f, -60};
    const float yaws[] = {0, 45, 180, -90};
    const float rolls[] = {0, 10, 90, 179, 180, -170};
    for (float pitch : pitches)
        for (float yaw : yaws)
            for (float roll : rolls) {
                Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                // Unnormalised too: a rotation put together from a device's reading may not be.
                for (float scale : {1.0f, 2.0f, 0.5f}) {
                    Quaternion s{q.x * scale, q.y * scale, q.z * scale, q.w * scale};
                    EXPECT_EQ(Bits(s.EulerPitch()), Bits(s.EulerAngles().x))
                        << "pitch " << pitch << " yaw " << yaw << " roll " << roll << " scale " << scale;
                }
            }
    // The whole circle, bent past vertical and rolled over.
    for (int i = -3600; i <= 3600; ++i)
        for (float roll : {0.0f, 90.0f, 180.0f}) {
            Quaternion q = Quaternion::Euler(static_cast<float>(i) * 0.1f + 0.03f, 30, roll);
            ASSERT_EQ(Bits(q.EulerPitch()), Bits(q.EulerAngles().x)) << "pitch " << i * 0.1 + 0.03 << " roll " << roll;
        }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Quaternion q : {Quaternion{0, 0, 0, 0}, Quaternion{nan, 0, 0, 1}, Quaternion{0.7071068f, 0, 0, 0.7071068f},
                         Quaternion{-0.7071068f, 0, 0, 0.7071068f}, Quaternion{0, 0.7071068f, 0.7071068f, 0}})
        EXPECT_EQ(Bits(q.EulerPitch()), Bits(q.EulerAngles().x)) << q.x << " " << q.y << " " << q.z << " " << q.w;
}

}  // namespace
