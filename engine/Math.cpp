#include "engine/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Angles are kept to a ten-thousandth of a degree, so that a rotation made from whole degrees reads
// back as those degrees and a threshold such as "exactly 60" means what it says.
float CleanDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    d = std::round(d * 1e4) / 1e4;
    if (d >= 360.0) d -= 360.0;
    return static_cast<float>(d);
}

}  // namespace

Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vector3{};
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Quaternion Quaternion::Euler(float pitchX, float yawY, float rollZ) {
    // q = yaw * pitch * roll, computed in double so that whole degrees round-trip cleanly.
    double hx = pitchX * kDegToRad * 0.5, hy = yawY * kDegToRad * 0.5, hz = rollZ * kDegToRad * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    // yaw*pitch first
    double yx = cy * sx, yy = sy * cx, yz = -sy * sx, yw = cy * cx;
    // then * roll (0, 0, sz, cz)
    double qx = yw * 0 + yx * cz + yy * sz - yz * 0;
    double qy = yw * 0 - yx * sz + yy * cz + yz * 0;
    double qz = yw * sz + yx * 0 - yy * 0 + yz * cz;
    double qw = yw * cz - yx * 0 - yy * 0 - yz * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n <= 0) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) {
        // looking straight up or down: any right axis will do, keep yaw at zero
        r = Vector3::Right();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rows of the matrix whose columns are r, u, f.
    double m00 = r.x, m01 = u.x, m02 = f.x;
    double m10 = r.y, m11 = u.y, m12 = f.y;
    double m20 = r.z, m21 = u.z, m22 = f.z;
    double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        qw = 0.25 * s; qx = (m21 - m12) / s; qy = (m02 - m20) / s; qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m21 - m12) / s; qx = 0.25 * s; qy = (m01 + m10) / s; qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m02 - m20) / s; qx = (m01 + m10) / s; qy = 0.25 * s; qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m10 - m01) / s; qx = (m02 + m20) / s; qy = (m12 + m21) / s; qz = 0.25 * s;
    }
    return Quaternion{static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                      static_cast<float>(qw)}.Normalized();
}

namespace {

// The pitch of a normalised rotation: of its two decompositions, the one with the smaller roll.
// Straight up or down (`vertical`) yaw and roll turn about one axis; past vertical (`beyond`) the
// forward and up axes read reversed. EulerAngles and EulerPitch both decide here, so that they agree.
struct PitchDecision {
    double radians;
    bool vertical;
    bool beyond;
};

template <bool kVerticalWanted>
PitchDecision PitchOf(double qx, double qy, double qz, double qw) {
    double fy = 2 * (qy * qz - qw * qx);
    double uy = 1 - 2 * (qx * qx + qz * qz);
    double pitch = std::asin(std::clamp(-fy, -1.0, 1.0));
    // Upright, the pitch is the same whether or not the head points straight up or down.
    if (!kVerticalWanted && uy >= 0) return {pitch, false, false};
    if (std::cos(pitch) < 1e-6) return {pitch, true, false};
    if (uy >= 0) return {pitch, false, false};
    return {std::numbers::pi - pitch, false, true};
}

}  // namespace

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // The forward axis, and the y components of the up and right axes.
    double fx = 2 * (qx * qz + qw * qy);
    double fz = 1 - 2 * (qx * qx + qy * qy);
    double uy = 1 - 2 * (qx * qx + qz * qz);
    double ry = 2 * (qx * qy + qw * qz);
    double rx = 1 - 2 * (qy * qy + qz * qz);
    double rz = 2 * (qx * qz - qw * qy);

    PitchDecision pitch = PitchOf<true>(qx, qy, qz, qw);
    double yaw, roll;
    if (pitch.vertical) {
        // Put it all in yaw.
        roll = 0;
        yaw = std::atan2(-rz, rx);
    } else if (!pitch.beyond) {
        yaw = std::atan2(fx, fz);
        roll = std::atan2(ry, uy);
    } else {
        yaw = std::atan2(-fx, -fz);
        roll = std::atan2(-ry, -uy);
    }
    return {CleanDegrees(pitch.radians * kRadToDeg), CleanDegrees(yaw * kRadToDeg), CleanDegrees(roll * kRadToDeg)};
}

float Quaternion::EulerPitch() const {
    Quaternion q = Normalized();
    return CleanDegrees(PitchOf<false>(q.x, q.y, q.z, q.w).radians * kRadToDeg);
}

}  // namespace engine
