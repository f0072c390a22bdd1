/*
 * Adds a sphere collider to a test object and sets its radius.
 */
#include "engine/core/scene_object.h"
#include "engine/physics/sphere_collider.h"

namespace sea_testing {

void AddSphereCollider(engine::SceneObject& object, float radius) { object.AddComponent<engine::SphereCollider>().radius = radius; }

}  // namespace sea_testing
