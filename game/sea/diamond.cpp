#include "game/sea/diamond.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/sea/catch_links.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(Diamond, 0) {
  type.Field("isMoveable", &Diamond::isMoveable);
  type.Field("moveSpeed", &Diamond::moveSpeed);
  type.Field("path", &Diamond::path);
  type.Field("modifier", &Diamond::modifier);
  type.Operation("AddNewPathPoint", &Diamond::AddNewPathPoint);
}

void Diamond::OnEnable() {
  if (MoveModifier* zone = modifier.Get()) zone->AddDiamond(*this);
}

void Diamond::HarpoonHit() {
  // Marked caught as well, so that a zone entered later leaves its highlight off; a gem has no
  // hunters, so there is nothing on OnCatch to raise.
  isCatch = true;
  if (game::Trace::On()) game::Trace::Event("catch", {{"kind", "gem"}, {"name", Owner().Name()}});
  catch_links::AddGemToNeeds();
  HookOnHarpoon(false);
}

void Diamond::StartPull() { StartRoutine(PullWithDelay()); }

engine::Routine Diamond::PullWithDelay() {
  catch_links::PlayWeaponHitSound();
  co_await engine::WaitPhysicsStep();
  catch_links::Diver(*this).PullBack();
}

void Diamond::Collect() { StartHop(); }

void Diamond::StartBasketPhase() { UpdatePhase.Replace(this, &Diamond::BasketPhase); }

void Diamond::BasketPhase() { FlyToBasket(kArrivalDistance); }
