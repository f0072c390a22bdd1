#pragma once
// Fish: a catchable that may swim a looping path, from its enable or from the moment the diver enters
// its zone. The harpoon catches it (it counts toward the fish goal at once); a shark may bite it
// first, and then it is drawn into the shark's mouth and vanishes, counting for nobody.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/sea/shootable_base.h"

class MoveModifier;

class Fish final : public ShootableBase {
 public:
  static constexpr float kReachDistance = 0.2f;   // a path point counts as reached this close
  static constexpr float kTurnRate = 10.0f;       // rotation lerp factor per second of swimming
  static constexpr float kArrivalDistance = 0.15f;
  // Drawn to the shark at three times its own speed, but never slower than this, so a fish that
  // never swims still reaches the mouth.
  static constexpr float kSharkPullFactor = 3.0f;
  static constexpr float kMinSharkPullSpeed = 3.0f;
  static constexpr float kSharkShrinkRate = 3.0f;
  static constexpr float kSharkMouthDistance = 0.1f;

  // Designer data: when set, the fish waits motionless until the diver enters this zone.
  engine::Ref<MoveModifier> triggerModifier;

  void OnEnable() override;

  void HarpoonHit() override;
  void Collect() override;
  const char* CatchKind() const override { return "fish"; }
  void Move() override;
  void Trigger() override;
  void SharkBite(engine::Transform& shark) override;

  engine::Routine PullWithDelay();
  void BasketPhase();
  void StartBasketPhase() override;
  void MoveToShark();

  int PathIndexer() const { return pathIndexer; }
  engine::Transform* BittenBy() const { return _shark.Get(); }

 protected:
  void StartPull() override;

 private:
  int pathIndexer = 0;
  engine::Ref<engine::Transform> _shark;
};
