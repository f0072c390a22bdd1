#include "engine/physics/collider_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kParallel = 1e-8f;

// Entry into a ball centred at c from outside it; false when the ray passes by or starts inside.
bool RayBall(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  // Positive only when the ray starts outside the ball.
  const float q = glm::dot(m, m) - r * r;
  if (q <= 0.0f) return false;
  const float disc = b * b - q;
  // With b above zero the ray points away from the centre, so the ball lies behind it.
  if (disc < 0.0f || b > 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

bool RayBox(const Vec3& o, const Vec3& d, const Vec3& half, float& t, Vec3& normal) {
  float tNear = 0.0f;
  float tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it is between them all along or
    // misses. This also avoids dividing by almost zero.
    if (std::abs(d[i]) < kParallel) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // The box is entered at the last of the per-axis entries, and that axis gives the normal. With
    // half extent 1, a ray from x = -3 along +x gets t1 = 2, t2 = 4 and normal -1 on x.
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (axis < 0) return false;  // starts inside: handled by the caller
  t = tNear;
  normal = Vec3(0.0f);
  normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, float r, float hh, int axis, float& t, Vec3& normal) {
  float best = std::numeric_limits<float>::infinity();
  // The side: a cylinder around the axis, cut at the end spheres' centres.
  Vec3 o2 = o, d2 = d;
  o2[axis] = 0.0f;
  d2[axis] = 0.0f;
  // With the axis part removed d2 is no longer unit length, so a stays in the quadratic; near zero
  // the ray runs along the axis and can only enter through an end.
  const float a = glm::dot(d2, d2);
  if (a > kParallel) {
    const float b = glm::dot(o2, d2);
    const float c = glm::dot(o2, o2) - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0.0f) {
      const float ts = (-b - std::sqrt(disc)) / a;
      const float along = o[axis] + ts * d[axis];
      // Beyond hh the cylinder is not part of the capsule, and the end balls decide.
      if (ts >= 0.0f && std::abs(along) <= hh) {
        best = ts;
        normal = (o2 + d2 * ts) / r;
      }
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    Vec3 c(0.0f);
    c[axis] = side * hh;
    float ts;
    if (RayBall(o, d, c, r, ts) && ts < best) {
      best = ts;
      normal = (o + d * ts - c) / r;
    }
  }
  if (!std::isfinite(best)) return false;
  t = best;
  return true;
}

}  // namespace

bool ColliderShape::Contains(const Vec3& p) const {
  switch (kind) {
    case ShapeKind::Box:
      return std::abs(p.x) <= halfExtents.x && std::abs(p.y) <= halfExtents.y && std::abs(p.z) <= halfExtents.z;
    case ShapeKind::Sphere:
      return glm::dot(p, p) <= radius * radius;
    case ShapeKind::Capsule: {
      Vec3 onAxis(0.0f);
      onAxis[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
      const Vec3 d = p - onAxis;
      return glm::dot(d, d) <= radius * radius;
    }
    default: return false;  // no collider has a mesh-only shape
  }
}

bool ColliderShape::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance,
                            Vec3& normal) const {
  if (Contains(origin)) {
    distance = 0.0f;
    normal = -direction;
    return true;
  }
  float t = 0.0f;
  Vec3 n(0.0f);
  bool hit = false;
  switch (kind) {
    case ShapeKind::Box: hit = RayBox(origin, direction, halfExtents, t, n); break;
    case ShapeKind::Sphere:
      hit = RayBall(origin, direction, Vec3(0.0f), radius, t);
      if (hit && radius > 0.0f) n = (origin + direction * t) / radius;
      break;
    case ShapeKind::Capsule: hit = RayCapsule(origin, direction, radius, halfHeight, axis, t, n); break;
    default: break;
  }
  if (!hit || t > maxDistance) return false;
  distance = t;
  normal = n;
  return true;
}

}  // namespace engine
