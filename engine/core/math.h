#pragma once
// Vectors, rotations and the scene's conventions: left-handed, +x right, +y up, +z forward. Euler
// angles are degrees applied about z, then x, then y, all about world axes (q = qy * qx * qz); angles
// read back lie in 0..360.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotations from and to Euler degrees.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);

// The rotation whose +z looks along forward and whose +y leans toward up; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

// Angle in degrees between two rotations, or between two directions.
float Angle(const Quat& a, const Quat& b);
float Angle(const Vec3& a, const Vec3& b);

// Normalised linear blend of rotations, factor clamped to 0..1 (shortest way round).
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
inline float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);

// Steps current toward target by at most maxDelta, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Vectors count as equal when their squared distance is below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
bool Approximately(float a, float b);

float Clamp01(float v);
float Repeat(float t, float length);
// Signed shortest difference between two angles in degrees, in -180..180.
float DeltaAngle(float current, float target);

Vec3 Rotate(const Quat& q, const Vec3& v);
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace engine
