#pragma once
// WaterSide: the designer's mark on scenery that belongs on one side of the sea surface (kelp and
// coral under it, a palm tree above it). It does nothing in play; `keltrona check` holds the marked
// object's meshes to that side of the surface at height 0. Sea life needs no mark: fish, gems and
// sharks live under water and birds above it by their own components.

#include "engine/core/component.h"

class WaterSide final : public engine::Component {
 public:
  static constexpr float kSurfaceY = 0.0f;

  // Designer data: true for under water (the default), false for above it.
  bool underwater = true;
};
