#include "game/diver/shot_line.h"

#include <cstdint>

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/diver/player_movement.h"
#include "game/sea/shootable.h"

bool ShotPossible(const PlayerMovement& diver) {
  const engine::Animator* animator = diver.PlayerAnimator();
  return animator && animator->GetBool("GameStarted") && diver.CanAttack() && !diver.IsHarpoonOnAir();
}

std::optional<engine::Vec3> CatchableInLine(const PlayerMovement& diver) {
  const engine::Transform* muzzle = diver.shootPos.Get();
  if (!muzzle) return std::nullopt;
  const auto hit = engine::Physics::Raycast(muzzle->Position(), muzzle->Forward(), kShotReach,
                                            static_cast<uint32_t>(diver.allShotableLayers));
  if (!hit) return std::nullopt;
  const engine::Collider* collider = hit->collider.Get();
  if (!collider) return std::nullopt;
  const engine::SceneObject& object = collider->Owner();
  if (!object.CompareTag("ShootAble") || object.GetComponent<IShootable>() == nullptr) return std::nullopt;
  return hit->point;
}
