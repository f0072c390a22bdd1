// Kept apart from the framing test: the collider and mesh headers each declare an engine::ShapeKind.

#include "tests/game/flow/view_line.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace framing_test {

std::string SolidBetween(const engine::Vec3& from, const engine::Vec3& to, const engine::SceneObject& ignore) {
  engine::Vec3 origin = from;
  // Past the ignored object's own colliders, one at a time.
  for (int step = 0; step < 8; ++step) {
    const engine::Vec3 line = to - origin;
    const float length = glm::length(line);
    if (length <= 1e-4f) return {};
    const auto hit = engine::Physics::Raycast(origin, line, length, engine::Physics::kAllLayers, engine::TriggerQuery::Ignore);
    const engine::Collider* collider = hit ? hit->collider.Get() : nullptr;
    if (!collider) return {};
    bool ours = false;
    for (const engine::Transform* t = &collider->GetTransform(); t; t = t->Parent()) ours = ours || &t->Owner() == &ignore;
    if (!ours) return collider->Owner().Path();
    origin = hit->point + line / length * 1e-3f;
  }
  return {};
}

std::string SolidAround(const engine::Vec3& point, const engine::SceneObject& ignore) {
  for (const engine::BoxCollider* box : ignore.GetScene().FindObjectsOfType<engine::BoxCollider>()) {
    if (box->IsTrigger() || !box->IsActiveAndEnabled()) continue;
    bool ours = false;
    for (const engine::Transform* t = &box->GetTransform(); t; t = t->Parent()) ours = ours || &t->Owner() == &ignore;
    if (ours) continue;
    const engine::Vec3 local = box->GetTransform().InverseTransformPoint(point) - box->center;
    const engine::Vec3 half = box->size * 0.5f;
    if (glm::all(glm::lessThan(glm::abs(local), half))) return box->Owner().Path();
  }
  return {};
}

}  // namespace framing_test
