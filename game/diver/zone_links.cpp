// The zones' links to the screens and the cameras.
//
// Until the goal labels are in the game nothing can be caught, so the collected counts are 0 and
// the goals are the level's own targets; until the camera rig is in the game a camera change has no
// camera to switch. Each function becomes a call of the screen manager or the camera rig.

#include "game/diver/zone_links.h"

#include "engine/core/scene_object.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/flow/level_handler.h"

namespace zone_links {

GoalState LevelGoals() {
  GoalState goals;
  const LevelHandler* handler = GameManager::instance->levelHandler.Get();
  const engine::SceneObject* level = handler ? handler->CurrentLevel() : nullptr;
  if (const Level* l = level ? level->GetComponentInChildren<Level>(true) : nullptr) {
    goals.targetFish = l->targetFishCount;
    goals.targetGems = l->targetGemCount;
  }
  return goals;
}

void CountHunt() {}

void SwitchCamToPlayer() {}

void SwitchCamToUnderWater(const MoveModifier&) {}

}  // namespace zone_links
