#pragma once
// Bird: rests, wings folded, until the diver reaches its zone (or takes off at once without one), then after a
// short random delay flaps away 40 units along the world's -z. One that waits on the water or on a
// perch climbs steeply as it goes to its flight height. It may carry a fish
// or a gem under it, which its zone then lists like its own, so the carried item lights up, swims
// if it may, is hunted, and can be shot off the bird.

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

class MoveModifier;

class Bird final : public engine::Component {
 public:
  static constexpr float kFlightLength = 40.0f;
  static constexpr float kMaxDelay = 0.3f;
  // A take-off from the water or a perch climbs this much for each unit along: steeply, so the bird
  // is soon at its flight height.
  static constexpr float kClimb = 2.0f;
  // A bird waiting lower than this above the sea's surface floats on it; higher, it is perched.
  static constexpr float kAfloatBelow = 0.5f;

  // Designer data.
  float moveSpeed = 0.0f;                     // world units per second of scaled time
  float flightHeight = 0.0f;                  // world height it climbs to; 0: it flies on at the height it waits
  engine::Ref<MoveModifier> trigerModifier;   // the zone that releases it; none: off at once
  engine::Ref<engine::Transform> carryHolder; // its first child, if any, is the carried catchable

  void OnCreate() override;
  void OnFrame() override;

  // The take-off: a random wait of 0 to 0.3 s, then the wings and the flight.
  engine::Routine BirdDelay();
  void Trigger();

  engine::Vec3 EndPos() const { return _endPos; }
  bool IsFlying() const { return !UpdatePhase.Empty(); }
  engine::Animator* Anim() const { return anim.Get(); }
  bool RestsOnWater() const;

 private:
  void Fly();

  engine::Vec3 _endPos{0.0f};
  engine::EventList UpdatePhase;
  engine::Ref<engine::Animator> anim;
};
