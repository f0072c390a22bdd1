/*
 * Makes showItem and delay settable from scene data by name.
 */
#include "game/ui/show_with_delay.h"

#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(ShowWithDelay, 0) {
  type.Field("showItem", &ShowWithDelay::showItem);
  type.Field("delay", &ShowWithDelay::delay);
}
