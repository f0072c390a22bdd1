#include "game/flow/level.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(Level, 0) {
  type.Field("targetFishCount", &Level::targetFishCount);
  type.Field("targetGemCount", &Level::targetGemCount);
  type.Field("changeStartOffset", &Level::changeStartOffset);
  type.Field("player_Y_Offset", &Level::player_Y_Offset);
}

void Level::OnEnable() {
  // While the scene loads (no game manager yet, or its level handler before its first frame) the
  // diver and the screens may not be there: the handler tells the game about this level then.
  const GameManager* gm = GameManager::instance.Get();
  const LevelHandler* handler = gm ? gm->levelHandler.Get() : nullptr;
  if (!gm || (handler && !handler->Started())) return;
  TellTheGame();
}

void Level::TellTheGame() {
  if (changeStartOffset) {
    PlayerMovement* diver = GameManager::instance ? GameManager::instance->PlayerScript().Get() : nullptr;
    if (!diver) throw std::runtime_error(Owner().Path() + ": Level.changeStartOffset needs the diver, and none is registered");
    diver->SetPlayerStart_Y_Offset(player_Y_Offset);
  }
  _huntCount = 0;
  for (const MoveModifier* zone : Owner().GetComponentsInChildren<MoveModifier>()) {
    if (zone->Enabled() && zone->isTimeScaleChanger && zone->timeScale < 1.0f) ++_huntCount;
  }
  // A level spawned in a scene without the screens (a tool's or a test's) has no bar or labels to set.
  if (UIManager* ui = UIManager::instance.Get()) {
    if (ProgressTracker* bar = ui->progressBar.Get()) bar->SetHuntCount(_huntCount);
    if (LevelNeedTracker* needs = ui->levelNeeds.Get()) needs->SetLevelNeeds(targetFishCount, targetGemCount);
  }
}
