#include "game/sea/water_side.h"

#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(WaterSide, 0) { type.Field("underwater", &WaterSide::underwater); }
