#pragma once
// ShootableBase: what fish and gems share. The harpoon reports a hit through IShootable::HarpoonHit,
// the diver hands the catch over with Collect; between the two the item hangs on the diver's catch
// holder, and after Collect it hops up and flies into the basket on the diver's back.
//
// What an item does in a frame is the content of UpdatePhase (swimming, flying to the basket, being
// drawn into a shark), raised by the frame hook.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/sea/shootable.h"

class ShootableBase : public engine::Component, public IShootable {
 public:
  // The hop out of the water after Collect: up this far, this high, over this long.
  static constexpr float kHopRise = 3.0f;
  static constexpr float kHopHeight = 7.0f;
  static constexpr float kHopSeconds = 1.0f;
  // The flight into the basket: the item shrinks to this scale at this rate and flies this fast.
  static constexpr float kBasketScale = 0.15f;
  static constexpr float kShrinkRate = 2.0f;
  static constexpr float kBasketSpeed = 5.0f;

  // Designer data.
  bool isMoveable = false;          // swims along path
  float moveSpeed = 0.0f;           // world units per second of scaled time
  std::vector<engine::Vec3> path;   // world positions, visited in order and looped

  // Caught, by the harpoon or by a shark. A caught item no longer answers its zone.
  bool isCatch = false;
  // Run once when the item is caught; the sharks hunting a fish wait here.
  engine::EventList OnCatch;
  // This frame's work.
  engine::EventList UpdatePhase;

  void OnFrame() override;

  // IShootable; the base does nothing.
  void HarpoonHit() override {}
  void Collect() override {}
  // Swimming, a zone's release and a shark's bite; the base does nothing.
  virtual void Move() {}
  virtual void Trigger() {}
  virtual void SharkBite(engine::Transform& /*shark*/) {}

  // Editing aid: appends the point (0, 0, 0) to path. The game never calls it.
  void AddNewPathPoint();

  // The payout takes the item over: its hop, if it is still in the air, ends where it is, so the
  // payout's own jump is the only one moving it and no late landing puts it back into the basket.
  void EndHop();
  bool IsHopping() const { return _hop.IsActive(); }

 protected:
  // The harpoon's hit, from the goal count on (the goal counter is the caller's): collider and
  // highlight off, the basket's list, the pull routine, the catch holder.
  void HookOnHarpoon(bool stopSwimming);
  // Collect: off the holder and into the hop; its landing starts the flight to the basket.
  void StartHop();
  // One frame of the flight to the basket; true on arrival (the item is then in the basket).
  bool FlyToBasket(float arrivalDistance);
  // Steps toward target at `speed` and turns to look along the way by `turnRate` x dt; returns the
  // new position. A step that ends on the target has no direction to look along: the rotation is kept.
  engine::Vec3 SwimToward(const engine::Vec3& target, float speed, float turnRate);

  // The derived classes' own operations, called from the shared road above.
  virtual void StartPull() = 0;
  virtual void StartBasketPhase() = 0;

  // Collider and highlight on this object, switched off by a catch.
  void DisableColliderAndOutline();

 private:
  engine::TweenHandle _hop;
};
