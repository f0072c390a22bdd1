#pragma once
// AnimData: one aiming pose of the diver, a small data file ("poses/aim_1.animdata.json"):
// its pose number (the animation controller's "ShootingIndex" state) and the shoulder and head
// rotations used when the pose has no target.

#include <memory>

#include "engine/core/math.h"
#include "engine/data/asset_source.h"

struct AnimData {
  int animIndex = 0;
  engine::Vec3 armStartRot{0.0f};   // Euler degrees
  engine::Vec3 headStartRot{0.0f};  // Euler degrees
};

std::shared_ptr<AnimData> LoadAnimData(const engine::AssetSource& source);
