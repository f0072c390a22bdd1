#pragma once
// ColliderBody: the Bullet side of one collider (its collision object and shape) and the pose and
// dimensions last read from the scene, so a sync only touches Bullet for what changed. Internal to
// the physics module.

// Bullet's inline box code trips GCC's maybe-uninitialized analysis at -O3 once a subclass emits it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <btBulletCollisionCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace engine {
class Collider;
class SceneObject;
class Transform;
namespace detail {

class ColliderBody {
 public:
  explicit ColliderBody(Collider& collider);
  ~ColliderBody();
  ColliderBody(const ColliderBody&) = delete;
  ColliderBody& operator=(const ColliderBody&) = delete;

  Collider& Owner() const { return *collider_; }
  // The collider's object's layer, read without a detour (queries ask often).
  int ObjectLayer() const;
  btCollisionObject& Object() { return object_; }

  // Reads the transform and dimensions; true when the bounds moved or changed size.
  bool Sync();
  // Forgets what was read, so the next Sync rereads everything.
  void Invalidate();
  // A pose or size that is not finite would poison the broadphase; such a body stays out of it.
  bool Finite() const { return finite_; }
  // Whether a world point lies inside or on the collider.
  bool Contains(const Vec3& world) const;
  // Exact ray test against the shape as last synced (unit world direction); see ColliderShape.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance, Vec3& normal) const;
  const Vec3& Origin() const { return origin_; }

  // Bookkeeping of the physics system.
  size_t listIndex = 0;
  uint64_t serial = 0;  // new at every entry into the world, so re-entry counts as a new collider
  bool inWorld = false;
  bool trigger = false;
  int layer = 0;
  bool reportedInvalid = false;
  bool movedSincePairsMet = true;  // its pose or shape changed since the pairs were last met

 private:
  void ApplyShape();

  // What every sync reads first sits together; the Bullet object comes after.
  Collider* collider_;
  const Transform* transform_;
  const SceneObject* sceneObject_;
  Mat4 world_{0.0f};
  Vec3 center_{0.0f};
  btCollisionObject object_;
  std::unique_ptr<btConvexInternalShape> shape_;
  Vec3 absScale_{1.0f};
  Vec3 origin_{0.0f};
  Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  ColliderShape dims_;
  bool synced_ = false;
  bool finite_ = true;
};

}  // namespace detail
}  // namespace engine
