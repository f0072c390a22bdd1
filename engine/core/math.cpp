#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod can leave 360 exactly after the addition of a tiny negative value.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat Euler(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, kRight);
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, kUp);
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerAngles(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  // R = Ry * Rx * Rz; m[c][r] is column c, row r in GLM.
  const glm::mat3 m = glm::mat3_cast(q);
  const float m12 = m[2][1];  // row 1, column 2
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);  // m02, m22
    z = std::atan2(m[0][1], m[1][1]);  // m10, m11
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    x = sx > 0 ? 1.5707963267948966f : -1.5707963267948966f;
    z = 0.0f;
    y = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
  }
  return Vec3(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Forward parallel to up: any perpendicular serves.
    x = glm::cross(std::abs(z.y) < 0.99f ? kUp : kForward, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Tiny differences read as exactly equal, as a player would expect.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(d) * kRadToDeg;
}

float Angle(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat end = b;
  if (glm::dot(a, b) < 0.0f) end = -b;
  Quat r(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t);
  return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist2 = glm::dot(d, d);
  if (dist2 == 0.0f || (maxDelta >= 0.0f && dist2 <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(dist2) * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

bool Approximately(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8.0f);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace engine
