// The game's math vocabulary. +X right, +Y up, +Z forward. Euler angles are degrees and are applied
// roll about Z first, then pitch about X, then yaw about Y, so a positive yaw turns +Z toward +X and a
// positive pitch turns +Z downward.
#pragma once
#include <algorithm>
#include <cmath>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// rgba, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};

inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Moves from `from` toward `to` by at most `maxStep`, never past it.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);
float MoveTowards(float from, float to, float maxStep);

// Normalised linear interpolation along the shorter arc; the clamped form keeps t in 0..1.
Quat Nlerp(const Quat& a, const Quat& b, float t);
Quat NlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation of vectors (direction and length blended separately).
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t);

// A rotation whose +Z points along `forward` and whose +Y leans toward `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);  // degrees, each in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);

// Angle in degrees wrapped into [0, 360).
float WrapDegrees(float degrees);

}  // namespace bv
