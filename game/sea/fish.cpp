/*
 * Moves a fish through one replaceable UpdatePhase handler, which is its path swim, its flight to
 * the basket or its pull into a shark's mouth. Both ways of being caught, HarpoonHit and
 * SharkBite, set isCatch, raise OnCatch and then empty it, so that hunting sharks drop the fish.
 * OnEnable resets that state and joins the zone, after which Trigger starts the swim; a moveable
 * fish without a zone starts at once.
 */
#include "game/sea/fish.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/sea/catch_links.h"
#include "game/services/trace.h"

using engine::Vec3;

KELTRONA_REGISTER_COMPONENT(Fish, 0) {
  type.Field("isMoveable", &Fish::isMoveable);
  type.Field("moveSpeed", &Fish::moveSpeed);
  type.Field("path", &Fish::path);
  type.Field("triggerModifier", &Fish::triggerModifier);
  type.Operation("AddNewPathPoint", &Fish::AddNewPathPoint);
}

void Fish::OnEnable() {
  pathIndexer = 0;
  isCatch = false;
  // This also drops sharks that subscribed earlier, so a shark has to be enabled after its prey.
  OnCatch.Clear();
  if (MoveModifier* zone = triggerModifier.Get()) {
    UpdatePhase.Clear();
    zone->AddFish(*this);
    return;
  }
  if (isMoveable) UpdatePhase.Replace(this, &Fish::Move);
}

void Fish::Trigger() {
  // A caught fish is the harpoon's, the basket's or a shark's now; its zone no longer moves it.
  if (isCatch) return;
  if (isMoveable && UpdatePhase.Empty()) UpdatePhase.Replace(this, &Fish::Move);
}

void Fish::Move() {
  // A fish with no path has nowhere to go; it stays as it is.
  if (path.empty()) return;
  // An index beyond a path that was shortened restarts at the first point instead of reading out
  // of range.
  if (pathIndexer < 0 || static_cast<size_t>(pathIndexer) >= path.size()) pathIndexer = 0;
  const Vec3 target = path[static_cast<size_t>(pathIndexer)];
  const Vec3 moved = SwimToward(target, moveSpeed, kTurnRate);
  // With three points, reaching index 2 makes it 3, which wraps to 0.
  if (glm::distance(moved, target) < kReachDistance) {
    ++pathIndexer;
    if (static_cast<size_t>(pathIndexer) == path.size()) pathIndexer = 0;
  }
}

void Fish::HarpoonHit() {
  isCatch = true;
  // isCatch is already set here because Shark::RemoveFromTargets finds the caught fish by that
  // flag.
  if (!OnCatch.Empty()) OnCatch.Raise();
  OnCatch.Clear();
  if (game::Trace::On()) game::Trace::Event("catch", {{"kind", "fish"}, {"name", Owner().Name()}});
  catch_links::AddFishToNeeds();
  HookOnHarpoon(true);
}

void Fish::StartPull() { StartRoutine(PullWithDelay()); }

engine::Routine Fish::PullWithDelay() {
  catch_links::PlayWeaponHitSound();
  co_await engine::WaitPhysicsStep();
  catch_links::Diver(*this).PullBack();
}

void Fish::Collect() { StartHop(); }

void Fish::StartBasketPhase() { UpdatePhase.Replace(this, &Fish::BasketPhase); }

void Fish::BasketPhase() { FlyToBasket(kArrivalDistance); }

void Fish::SharkBite(engine::Transform& shark) {
  isCatch = true;
  if (!OnCatch.Empty()) OnCatch.Raise();
  OnCatch.Clear();
  _shark = shark;
  UpdatePhase.Replace(this, &Fish::MoveToShark);
  DisableColliderAndOutline();
  engine::Log("SHARK BITED");
}

void Fish::MoveToShark() {
  const engine::Transform* shark = _shark.Get();
  engine::Transform& t = GetTransform();
  if (!shark) {
    // The shark went with its level; so does this fish, unseen.
    UpdatePhase.Clear();
    Owner().SetActive(false);
    return;
  }
  const float dt = engine::Time::DeltaTime();
  // A moveSpeed of 2 gives 6, while 0.5 gives 1.5 and is raised to 3.
  const float speed = std::max(moveSpeed * kSharkPullFactor, kMinSharkPullSpeed);
  const Vec3 moved = engine::MoveTowards(t.Position(), shark->Position(), dt * speed);
  t.SetPosition(moved);
  t.SetLocalScale(engine::Lerp(t.LocalScale(), Vec3(kBasketScale), dt * kSharkShrinkRate));
  if (glm::distance(moved, shark->Position()) < kSharkMouthDistance) {
    UpdatePhase.Clear();
    Owner().SetActive(false);
  }
}
