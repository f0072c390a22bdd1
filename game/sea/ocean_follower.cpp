/*
 * Rewrites the whole world position every frame from the diver's z, so an offset set elsewhere on
 * this object is lost.
 */
#include "game/sea/ocean_follower.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(OceanFollower, 0) {}

void OceanFollower::OnFrame() {
  const float z = GameManager::instance->Player()->GetTransform().Position().z;
  GetTransform().SetPosition(engine::Vec3(0.0f, 0.0f, z));
}
