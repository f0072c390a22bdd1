#pragma once
// ColliderShape: the world-size dimensions of a collider once its object's scale is applied. Colliders
// describe themselves this way, so the Bullet side can be kept in one place. A collider is a box, a
// sphere or a capsule; the other kinds are meshes only.

#include "engine/core/math.h"
#include "engine/core/shape_kind.h"

namespace engine {

struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.0f};  // box
  float radius = 0.0f;     // sphere and capsule
  float halfHeight = 0.0f; // capsule: half the distance between the centres of its end spheres
  int axis = 1;            // capsule: 0 x, 1 y, 2 z (in the collider's frame)

  bool operator==(const ColliderShape&) const = default;

  // Whether a point given in the collider's own frame (centre at the origin) lies inside or on it.
  bool Contains(const Vec3& local) const;
  // Where a ray in the collider's frame (unit direction) first meets the shape within maxDistance:
  // the distance and the outward normal there. A ray starting inside meets it at once (distance 0,
  // normal against the ray).
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance, Vec3& normal) const;
};

}  // namespace engine
