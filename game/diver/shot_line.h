#pragma once
// Whether the gun has a catchable in line: a harpoon fired now along the muzzle's forward axis would
// strike a catchable before anything else its hit test sees. The bot shoots on it and the first
// levels' shoot hint shows on it. It only looks: one ray cast, nothing moved, nothing allocated.

class PlayerMovement;

namespace shot_line {

// How far a shot is trusted to reach: the rope runs out 50 units and its tip ends a little short.
constexpr float kReach = 49.0f;

bool CatchableInLine(const PlayerMovement& diver);

}  // namespace shot_line
