#include "game/diver/shot_line.h"

#include <cstdint>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/diver/player_movement.h"
#include "game/sea/shootable.h"

namespace shot_line {

bool CatchableInLine(const PlayerMovement& diver) {
  const engine::Transform* muzzle = diver.shootPos.Get();
  if (!muzzle) return false;
  const auto hit =
      engine::Physics::Raycast(muzzle->Position(), muzzle->Forward(), kReach, static_cast<uint32_t>(diver.allShotableLayers));
  if (!hit) return false;
  const engine::Collider* collider = hit->collider.Get();
  if (!collider) return false;
  const engine::SceneObject& object = collider->Owner();
  return object.CompareTag("ShootAble") && object.GetComponent<IShootable>() != nullptr;
}

}  // namespace shot_line
