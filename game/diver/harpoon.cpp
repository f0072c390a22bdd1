#include "game/diver/harpoon.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/sea/shootable.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(Harpoon, 0) { type.Field("isHit", &Harpoon::isHit); }

namespace {
void TraceHit(const engine::SceneObject& object, const char* kind) {
  if (game::Trace::On()) game::Trace::Event("hit", {{"object", object.Name()}, {"kind", kind}});
}
}  // namespace

void Harpoon::OnEnable() {
  isHit = false;
  _hasLastOrigin = false;
  engine::Transform& t = GetTransform();
  _hitCheck = t.ChildCount() > 0 ? &t.GetChild(0) : nullptr;
}

void Harpoon::OnFirstFrame() {
  if (GameManager* gm = GameManager::instance.Get()) gm->OnBetweenLevels.Append(this, [this] {
    isHit = false;
    _hasLastOrigin = false;
  });
}

void Harpoon::BeginShot() { _hasLastOrigin = false; }

void Harpoon::CheckHarpoonHit() {
  const engine::Transform* hitCheck = _hitCheck.Get();
  if (!hitCheck) throw std::runtime_error("Harpoon on " + Owner().Path() + ": the harpoon needs a first child, its hit-check point");
  PlayerMovement& gun = PlayerMovement::Require("Harpoon.CheckHarpoonHit");
  const engine::Transform& t = GetTransform();
  const engine::Vec3 position = t.Position();
  const engine::Vec3 origin = position - t.Forward() * kBehind;
  const engine::Vec3 direction = hitCheck->Position() - position;
  const float directionLength = glm::length(direction);
  // The sweep starts where the last check's ray did (0.8 behind the harpoon then, so a fish just
  // passed still counts) and ends where this check's ray does; the first thing along it is struck.
  const engine::Vec3 from = _hasLastOrigin ? _lastOrigin : origin;
  _lastOrigin = origin;
  _hasLastOrigin = true;
  if (isHit || !(directionLength > 0.0f)) return;
  const engine::Vec3 to = origin + direction * (kRayLength / directionLength);
  const engine::Vec3 sweep = to - from;
  const float sweepLength = glm::length(sweep);
  const auto hit = engine::Physics::Raycast(from, sweep, sweepLength, static_cast<uint32_t>(gun.allShotableLayers));
  if (!hit) return;
  const engine::Collider* collider = hit->collider.Get();
  if (!collider) return;
  engine::SceneObject& object = collider->Owner();
  if (object.CompareTag("ShootAble")) {
    isHit = true;
    if (IShootable* catchable = object.GetComponent<IShootable>()) {
      TraceHit(object, catchable->CatchKind());
      catchable->HarpoonHit();
      AudioManager::MediumImpact();  // under the haptics toggle
      if (!OnCatchHit.Empty()) OnCatchHit.Raise();
      return;
    }
    // A catchable collider with nothing to catch on it is a wall to the harpoon: the rope turns
    // round at once rather than running out its full length.
    TraceHit(object, "obstacle");
    gun.PullBack();
  } else if (object.CompareTag("NonShootAble")) {
    isHit = true;
    TraceHit(object, "obstacle");
    gun.PullBack();
  }
}
