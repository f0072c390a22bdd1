#include "game/flow/level.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(Level, 0) {
  type.Field("targetFishCount", &Level::targetFishCount);
  type.Field("targetGemCount", &Level::targetGemCount);
  type.Field("changeStartOffset", &Level::changeStartOffset);
  type.Field("player_Y_Offset", &Level::player_Y_Offset);
}

void Level::OnEnable() {
  if (changeStartOffset) GameManager::instance->PlayerScript()->SetPlayerStart_Y_Offset(player_Y_Offset);
  _huntCount = 0;
  for (const MoveModifier* zone : Owner().GetComponentsInChildren<MoveModifier>()) {
    if (zone->Enabled() && zone->isTimeScaleChanger && zone->timeScale < 1.0f) ++_huntCount;
  }
  // The progress bar's hunt cells and the goal labels are set here once the screens are in the game.
}
