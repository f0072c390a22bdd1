#include "engine/physics/collider_body.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine::detail {
namespace {

// Bullet keeps a small rounding margin inside a box; thin boxes get a thinner one so that the box
// keeps its true size.
class BoxShape final : public btBoxShape {
 public:
  BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
  void Resize(const Vec3& half) {
    const float smallest = std::min({half.x, half.y, half.z});
    // At most half the thinnest half extent, so the core stored below never goes negative: a half
    // extent of 0.02 gets margin 0.01 and core 0.01.
    const float margin = std::min(static_cast<float>(CONVEX_DISTANCE_MARGIN), 0.5f * smallest);
    // The base version is called because btBoxShape's own setMargin would also adjust the
    // dimensions, which are set outright on the next line.
    btConvexInternalShape::setMargin(margin);
    m_implicitShapeDimensions = btVector3(half.x - margin, half.y - margin, half.z - margin);
  }
};

// A capsule whose radius, length and axis can change in place, without a new shape.
class CapsuleShape final : public btCapsuleShape {
 public:
  CapsuleShape() : btCapsuleShape(0.5f, 1.0f) {}
  void Resize(float radius, float halfHeight, int axis) {
    m_upAxis = axis;
    btVector3 dims(radius, radius, radius);
    dims[axis] = halfHeight;
    m_implicitShapeDimensions = dims;
    // For a Bullet capsule the margin is the radius, so both must change together.
    m_collisionMargin = radius;
  }
};

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

ColliderBody::ColliderBody(Collider& collider)
    : collider_(&collider), transform_(&collider.GetTransform()), sceneObject_(&collider.Owner()) {
  object_.setUserPointer(&collider);
  // No dynamics here: every body is moved by its transform and nothing is pushed apart.
  object_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  object_.setActivationState(DISABLE_DEACTIVATION);
  dims_ = collider.ScaledShape(Vec3(1.0f));
  switch (dims_.kind) {
    case ShapeKind::Box: shape_ = std::make_unique<BoxShape>(); break;
    case ShapeKind::Sphere: shape_ = std::make_unique<btSphereShape>(0.5f); break;
    case ShapeKind::Capsule: shape_ = std::make_unique<CapsuleShape>(); break;
    default: throw std::invalid_argument(collider.Owner().Path() + ": a collider is a box, a sphere or a capsule");
  }
  object_.setCollisionShape(shape_.get());
}

ColliderBody::~ColliderBody() = default;

int ColliderBody::ObjectLayer() const { return sceneObject_->Layer(); }

void ColliderBody::Invalidate() { synced_ = false; }

bool ColliderBody::Sync() {
  const Transform& t = *transform_;
  const Mat4& world = t.LocalToWorld();
  bool changed = false;
  // A bytewise compare also treats an unchanged NaN matrix as equal.
  if (!synced_ || std::memcmp(&world, &world_, sizeof(Mat4)) != 0 || collider_->center != center_) {
    world_ = world;
    center_ = collider_->center;
    absScale_ = Vec3(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    origin_ = Vec3(world * Vec4(center_, 1.0f));
    rotation_ = t.Rotation();
    object_.setWorldTransform(btTransform(btQuaternion(rotation_.x, rotation_.y, rotation_.z, rotation_.w),
                                          btVector3(origin_.x, origin_.y, origin_.z)));
    changed = true;
  }
  // Asked on every sync, since size fields can change while the transform stands still; it needs
  // absScale_ from the block above.
  const ColliderShape dims = collider_->ScaledShape(absScale_);
  if (!synced_ || !(dims == dims_)) {
    dims_ = dims;
    ApplyShape();
    changed = true;
  }
  if (changed) {
    const Vec4 q(rotation_.x, rotation_.y, rotation_.z, rotation_.w);
    finite_ = IsFinite(origin_) && IsFinite(Vec3(q)) && std::isfinite(q.w) && IsFinite(dims_.halfExtents) &&
              std::isfinite(dims_.radius) && std::isfinite(dims_.halfHeight);
  }
  synced_ = true;
  return changed;
}

void ColliderBody::ApplyShape() {
  switch (dims_.kind) {
    case ShapeKind::Box: static_cast<BoxShape&>(*shape_).Resize(dims_.halfExtents); break;
    case ShapeKind::Sphere: static_cast<btSphereShape&>(*shape_).setUnscaledRadius(dims_.radius); break;
    case ShapeKind::Capsule:
      static_cast<CapsuleShape&>(*shape_).Resize(dims_.radius, dims_.halfHeight, dims_.axis);
      break;
    default: break;  // refused when the body was made
  }
}

bool ColliderBody::Contains(const Vec3& world) const {
  // The conjugate undoes a unit rotation. Scale is already in dims_, so the local point stays in
  // world units.
  return dims_.Contains(glm::conjugate(rotation_) * (world - origin_));
}

bool ColliderBody::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance,
                           Vec3& normal) const {
  const Quat toLocal = glm::conjugate(rotation_);
  Vec3 localNormal;
  // Rotation keeps lengths, so the distance found locally holds in the world and only the normal
  // is turned back.
  if (!dims_.Raycast(toLocal * (origin - origin_), toLocal * direction, maxDistance, distance, localNormal)) return false;
  normal = rotation_ * localNormal;
  return true;
}

}  // namespace engine::detail
