#include "engine/core/math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// Where the loader picks a function's build by the processor (x86-64 ELF), Euler comes built for AVX as
// well: three-operand instructions and constants broadcast straight from memory take a fifth of its
// instructions away. The arithmetic is the same operations in the same order (AVX brings no fused
// multiply-add), so either build gives the same bits.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KELTRONA_AVX_CLONE __attribute__((target_clones("avx", "default")))
#else
#define KELTRONA_AVX_CLONE
#endif

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

namespace {

// Four floats in one register (GCC and clang vector extensions: SSE on x86, NEON on ARM), so the three
// half angles of an Euler rotation are reduced and expanded together.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

struct SinCos4 {
  Float4 s, c;
};

// All four lanes set to v: a vector constant the compiler loads whole instead of broadcasting.
constexpr Float4 Splat(float v) { return Float4{v, v, v, v}; }

// Sine and cosine of four angles in degrees. The reduction to -45..45 degrees is done in degrees, where
// it is exact (for |angle| < 2e7 a multiple of 90 is a float and the difference loses nothing), so whole
// turns cost no precision; the polynomials are the classic minimax fits on that range (a few ulp).
inline SinCos4 SinCosDegrees(Float4 degrees) {
  // Adding and taking away 1.5 * 2^23 rounds to the nearest integer (ties to even), without SSE4.1.
  constexpr Float4 kRound = Splat(12582912.0f);
  const Float4 quarter = (degrees * Splat(1.0f / 90.0f) + kRound) - kRound;
  const Float4 t = (degrees - quarter * Splat(90.0f)) * Splat(kDegToRad);
  const Float4 t2 = t * t;
  const Float4 s =
      t + t * t2 * (Splat(-1.6666654611e-1f) + t2 * (Splat(8.3321608736e-3f) + t2 * Splat(-1.9515295891e-4f)));
  const Float4 c = Splat(1.0f) - Splat(0.5f) * t2 +
                   t2 * t2 *
                       (Splat(4.166664568298827e-2f) +
                        t2 * (Splat(-1.388731625493765e-3f) + t2 * Splat(2.443315711809948e-5f)));
  // Quarter turns k = 0..3 map (s, c) to (s, c), (c, -s), (-s, -c), (-c, s).
  const Int4 k = __builtin_convertvector(quarter, Int4);
  const Int4 odd = (k & Int4{1, 1, 1, 1}) != Int4{};
  const Int4 si = std::bit_cast<Int4>(s), ci = std::bit_cast<Int4>(c);
  const Int4 two = {2, 2, 2, 2};
  const Int4 sinBits = ((odd & ci) | (~odd & si)) ^ ((k & two) << 30);
  const Int4 cosBits = ((odd & si) | (~odd & ci)) ^ (((k + Int4{1, 1, 1, 1}) & two) << 30);
  return {std::bit_cast<Float4>(sinBits), std::bit_cast<Float4>(cosBits)};
}

// Angles too large for the exact reduction: the three turns composed the library's way.
[[gnu::noinline]] Quat EulerComposed(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, kRight);
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, kUp);
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, kForward);
  return qy * qx * qz;
}

}  // namespace

KELTRONA_AVX_CLONE Quat Euler(const Vec3& degrees) {
  // Not-a-number fails these tests too, and goes the library's way.
  constexpr float kLimit = 2e7f;
  if (!(std::abs(degrees.x) < kLimit && std::abs(degrees.y) < kLimit && std::abs(degrees.z) < kLimit)) {
    return EulerComposed(degrees);
  }
  // qy * qx * qz multiplied out once from the three half-angle sine/cosine pairs, in the quaternion's
  // own lane order (x, y, z, w):
  //   x = cy sx cz + sy cx sz    y = sy cx cz - cy sx sz
  //   z = cy cx sz - sy sx cz    w = cy cx cz + sy sx sz
  // The result is unit to rounding, so it is not normalised again.
  const SinCos4 sc = SinCosDegrees(Float4{degrees.x, degrees.y, degrees.z, 0.0f} * Splat(0.5f));
  const Float4 yLanes = __builtin_shufflevector(sc.s, sc.c, 5, 1, 1, 5);  // cy sy sy cy
  const Float4 xLanes = __builtin_shufflevector(sc.s, sc.c, 0, 4, 0, 4);  // sx cx sx cx
  const Float4 p = yLanes * xLanes;                                        // cysx sycx sysx cycx
  const Float4 swapped = __builtin_shufflevector(p, p, 1, 0, 3, 2);        // sycx cysx cycx sysx
  const Int4 signZ = {0, 0, INT32_MIN, 0}, signY = {0, INT32_MIN, 0, 0};
  const Float4 cz = __builtin_shufflevector(sc.c, sc.c, 2, 2, 2, 2);
  const Float4 sz = __builtin_shufflevector(sc.s, sc.s, 2, 2, 2, 2);
  const Float4 q = std::bit_cast<Float4>(std::bit_cast<Int4>(p) ^ signZ) * cz +
                   std::bit_cast<Float4>(std::bit_cast<Int4>(swapped) ^ signY) * sz;
  return Quat(q[3], q[0], q[1], q[2]);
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
