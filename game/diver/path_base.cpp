/*
 * Registers PointMaker without fields: its transform already holds the position.
 */
#include "game/diver/path_base.h"

#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(PointMaker, 0) {}
