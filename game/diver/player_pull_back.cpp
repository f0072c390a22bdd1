// PullBack until the diver has its rope: the catches already call it one physics step after a hit,
// as they will when the rope is there. With no rope out there is nothing to turn round, so it does
// nothing; the shooting work defines PullBack with the rope and this file goes.

#include "game/diver/player_movement.h"

void PlayerMovement::PullBack() {}
