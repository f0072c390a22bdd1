#pragma once
// Shark: belongs to one zone and hunts that zone's fish. It ranks them by distance when it is
// enabled and holds still until the diver enters the zone; then it chases the nearest, bites it when
// close and facing it, pauses 0.8 s, ranks the rest again from where it is, and when none are left
// dives away into the depths. Fish the diver catches first leave its list the moment they are hit.

#include <functional>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

class MoveModifier;

class Shark final : public engine::Component {
 public:
  static constexpr float kCloseDistance = 1.75f;  // it stops closing in here
  static constexpr float kBiteDistance = 1.85f;
  static constexpr float kBiteAngle = 3.0f;       // degrees off its prey it may bite at
  static constexpr float kChaseTurnRate = 14.0f;
  static constexpr float kDiveTurnRate = 10.0f;
  static constexpr float kPauseSeconds = 0.8f;
  static constexpr float kDiveDepth = 15.0f;
  static constexpr float kRestDistance = 0.5f;
  static constexpr float kAheadDistance = 5.0f;

  using Ranked = std::pair<engine::Ref<engine::Transform>, float>;

  // Designer data.
  engine::Ref<MoveModifier> moveModifier;  // the zone that releases it; its fish are the prey
  float moveSpeed = 0.0f;                  // world units per second of scaled time

  void OnEnable() override;
  void OnFrame() override;

  // The zone's release: the chase begins when there is a target.
  void StartHunting();
  // On each prey fish's OnCatch: drops every caught fish, then retargets once if the target was one.
  void RemoveFromTargets();

  void FindAllTargets();
  void MoveToTarget();
  void EatTheTarget();
  engine::Routine Delayer(std::function<void()> callback);
  void FindNewTarget();
  void MoveToDepths();

  engine::Transform* Target() const { return _targetTrans.Get(); }
  const std::vector<Ranked>& SortedDistances() const { return sortedDistances; }
  bool AteFish() const { return _ateFish; }
  engine::Vec3 TargetPos() const { return _targetPos; }
  engine::Animator* Anim() const { return anim.Get(); }
  bool IsChasing() const { return UpdatePhase.Contains(const_cast<Shark*>(this), &Shark::MoveToTarget); }
  bool IsDiving() const { return UpdatePhase.Contains(const_cast<Shark*>(this), &Shark::MoveToDepths); }
  bool IsResting() const { return UpdatePhase.Empty(); }

 private:
  // Ranks the pairs by their distance from where the shark is now, nearest first (stable).
  void Rank(std::vector<Ranked>& pairs) const;
  void StartDive();

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> _targetTrans;
  engine::Vec3 _targetPos{0.0f};
  std::vector<Ranked> sortedDistances;
  bool _ateFish = false;
  engine::EventList UpdatePhase;
};
