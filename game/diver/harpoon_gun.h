#pragma once
// HarpoonGun: the diver as the rope, the harpoon and the catchables see it during a shot. The diver's
// component implements it; the others find it on the object the game manager holds as the player, so
// a test can stand in a small gun of its own.

#include <cstdint>

#include "engine/core/transform.h"

class Harpoon;

class HarpoonGun {
 public:
  virtual ~HarpoonGun() = default;

  // Turns the rope round (the tip arrived, a catch, an obstacle).
  virtual void PullBack() = 0;
  // The rope is back: ends the shot and hands over the catch.
  virtual void RemoveHarpoonFromLine() = 0;

  // The muzzle the rope starts from; null when the diver has none.
  virtual engine::Transform* ShootPos() const = 0;
  // The harpoon on the rope; null when the diver has none.
  virtual Harpoon* HarpoonScript() const = 0;
  // The layers the harpoon's hit ray sees.
  virtual uint32_t AllShotableLayers() const = 0;
  // Where a caught item hangs on its way back, and the basket on the diver's back.
  virtual engine::Transform* FishCatcher() const = 0;
  virtual engine::Transform* BasketTransform() const = 0;

  // The gun on the game manager's player, or null when there is no player or it has no gun.
  static HarpoonGun* Current();
  // As Current, but a missing gun is an error naming who needed it.
  static HarpoonGun& Require(const char* who);
};
