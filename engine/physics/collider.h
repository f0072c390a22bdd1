#pragma once
// Collider: a physics volume on a scene object, solid or trigger. It takes part in ray casts and
// trigger entry while it is enabled and its object is active; the object's tag and layer (0..31)
// tell queries what it is and whether a layer mask lets it through.
//
// Box, sphere and capsule colliders derive from this. Poses follow the object's transform, scale
// included, at every physics step and before every query.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace engine {

class PhysicsSystem;
namespace detail {
class ColliderBody;
}

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Designer data.
  Vec3 center{0.0f};       // offset from the object's origin, in its local (scaled) frame
  bool isTrigger = false;  // triggers report entering colliders instead of being solid

  bool IsTrigger() const { return isTrigger; }
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;
  int Layer() const;

  // The collider's dimensions in world units for an object scale (absolute values per axis).
  virtual ColliderShape ScaledShape(const Vec3& absScale) const = 0;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // the world it is in, while enabled
  std::unique_ptr<detail::ColliderBody> body_;
};

}  // namespace engine
