#pragma once
// Diamond: a gem. It rests where the level puts it (or rides a bird) until the harpoon catches it;
// it counts toward the gem goal at once and flies into the basket like a fish.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/sea/shootable_base.h"

class MoveModifier;

class Diamond final : public ShootableBase {
 public:
  static constexpr float kArrivalDistance = 0.1f;

  // Designer data: the zone whose gem list this gem joins (its highlight comes on there).
  engine::Ref<MoveModifier> modifier;

  void OnEnable() override;

  void HarpoonHit() override;
  void Collect() override;
  const char* CatchKind() const override { return "gem"; }

  engine::Routine PullWithDelay();
  void BasketPhase();
  void StartBasketPhase() override;

 protected:
  void StartPull() override;
};
