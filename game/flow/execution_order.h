#pragma once
// Execution order of the game's component types: within each hook phase, lower values run first;
// types left unlisted run at 0. Registrations take their value from here, so the start-up order is
// decided in one place.

namespace ExecutionOrder {

// The singletons: registered, and the progress loaded, before any other component reads them.
inline constexpr int kManagers = -1000;
// The diver resets itself and registers as the player before the level handler spawns the first
// level and before the hat shop dresses it.
inline constexpr int kDiver = -100;
// The rope moves before the diver puts the harpoon on its tip, so the harpoon flies on this frame's
// tip and not a frame behind it.
inline constexpr int kRope = -150;
// The dive's picture-only pose of the diver's rig is undone before the rope and the diver read it.
inline constexpr int kBeforeRig = -200;
// The level handler, the screens, the hat shop and everything else.
inline constexpr int kDefault = 0;

static_assert(kManagers < kBeforeRig && kBeforeRig < kRope && kRope < kDiver && kDiver < kDefault,
              "managers first, then the rig's pose undone, the rope, the diver, then the rest");

}  // namespace ExecutionOrder
