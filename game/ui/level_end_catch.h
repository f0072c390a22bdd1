#pragma once
// The level's catch as the level-complete screen pays it: how many items the diver caught, and the
// payout that shows them flying out of the basket.

// The number of items caught in this level.
int CaughtItemCount();
// The same catch by kind: gems, and fish (every other catchable).
struct CaughtKinds {
  int fish = 0;
  int gems = 0;
};
CaughtKinds CaughtItemKinds();
// Starts the basket's payout of the caught items in front of the camera.
void ReleaseCaughtItems();
