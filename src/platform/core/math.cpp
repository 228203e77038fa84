/*
 * Stateless steps, blends and rotation conversions on the glm types. EulerToQuat and QuatToEuler
 * share one turn order, so the angles read back describe the same rotation, though not necessarily
 * with the same numbers.
 */
#include "platform/core/math.h"

namespace bv {

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // The zero test matters for a negative maxStep, which would otherwise reach a division by
    // zero.
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

float MoveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

Quat NlerpUnclamped(const Quat& a, const Quat& b, float t) {
    // b and -b are the same rotation; flipping the sign when the dot product is negative picks the
    // shorter arc.
    const Quat bb = glm::dot(a, b) < 0 ? -b : b;
    const Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                 a.z + (bb.z - a.z) * t);
    const float len = glm::length(q);
    return len > 0 ? q / len : a;
}

Quat Nlerp(const Quat& a, const Quat& b, float t) { return NlerpUnclamped(a, b, Clamp01(t)); }

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la == 0 || lb == 0) return LerpUnclamped(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na, toward which the direction turns by theta. For vectors
    // 90 degrees apart with lengths 2 and 4, t = 0.5 gives a 45 degree turn and length 3.
    Vec3 rel = nb - na * dot;
    const float relLen = glm::length(rel);
    Vec3 dir = relLen > 1e-6f ? na * std::cos(theta) + rel / relLen * std::sin(theta) : LerpUnclamped(na, nb, t);
    return glm::normalize(dir) * (la + (lb - la) * t);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // With `up` parallel to `forward` the cross product vanishes, so another axis stands in: kUp,
    // or kRight when forward is itself nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(Mat3(r, u, f)));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat EulerToQuat(const Vec3& d) {
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 after the addition; this brings it
    // to 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

Vec3 QuatToEuler(const Quat& q) {
    // Inverse of Ry * Rx * Rz: read pitch from the forward axis, then yaw and roll.
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    const Vec3 f = m[2];  // rotated +Z
    const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    if (std::fabs(f.y) < 0.9999f) {
        // f.x and f.z both carry the cosine of the pitch, as do r.y and u.y, so it cancels inside
        // atan2.
        yaw = std::atan2(f.x, f.z);
        const Vec3 r = m[0], u = m[1];
        roll = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        const Vec3 r = m[0];
        yaw = std::atan2(-r.z, r.x);
        roll = 0;
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)), WrapDegrees(glm::degrees(roll))};
}

}  // namespace bv
