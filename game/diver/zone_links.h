#pragma once
// What a zone asks of parts of the game that live elsewhere: the level goals and the progress bar
// (the screens) and the camera rig. Kept in one place so a zone reads as its effects in order.

#include "engine/core/math.h"

class MoveModifier;

namespace zone_links {

// The collected and target counts of the level in place.
struct GoalState {
  int fish = 0;
  int gems = 0;
  int targetFish = 0;
  int targetGems = 0;
  bool Met() const { return fish >= targetFish && gems >= targetGems; }
};
GoalState LevelGoals();

// The end of a hunt: the progress bar fills the hunt's cell.
void CountHunt();

// Camera changes of a zone, in the order the zone makes them.
void SwitchCamToPlayer();
void SwitchCamToUnderWater(const MoveModifier& zone);

}  // namespace zone_links
