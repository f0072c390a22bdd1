#pragma once
// What a harpoon fired now would strike first: the one test the autoplay bot shoots by and the
// aim reticle colours itself by, so what the player is shown and what the bot does never part.

#include <optional>

#include "engine/core/math.h"

class PlayerMovement;

// Whether a press of the shoot button would fire now: the level runs, shooting is allowed and the
// harpoon is home.
bool ShotPossible(const PlayerMovement& diver);

// How far a shot is trusted to reach: the rope runs out 50 units and its tip ends a little short.
inline constexpr float kShotReach = 49.0f;

// The point where the first thing along the muzzle's forward axis, within kShotReach on the
// harpoon's layers, is a catchable; nothing when that first thing is not one (or there is no
// muzzle). It only looks: one ray cast, nothing moved.
std::optional<engine::Vec3> CatchableInLine(const PlayerMovement& diver);
