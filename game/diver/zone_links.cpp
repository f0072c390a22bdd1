// The zones' links to the screens and the camera rig. A scene without the screens (a tool's or a
// test's) has no goals to track and no bar to fill: its level's goals are the level's own targets
// with nothing collected.

#include "game/diver/zone_links.h"

#include "engine/camera/target_group.h"
#include "engine/core/scene_object.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/flow/level_handler.h"
#include "game/flow/lock_camera_settings.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/ui_manager.h"

namespace zone_links {
namespace {

constexpr float kZoneTargetWeight = 0.2f;

}  // namespace

GoalState LevelGoals() {
  GoalState goals;
  if (const UIManager* ui = UIManager::instance.Get()) {
    if (const LevelNeedTracker* needs = ui->levelNeeds.Get()) {
      goals.fish = needs->CollectedFish();
      goals.gems = needs->CollectedGem();
      goals.targetFish = needs->TargetFishCount();
      goals.targetGems = needs->TargetGemCount();
      return goals;
    }
  }
  const LevelHandler* handler = GameManager::instance->levelHandler.Get();
  const engine::SceneObject* level = handler ? handler->CurrentLevel() : nullptr;
  if (const Level* l = level ? level->GetComponentInChildren<Level>(true) : nullptr) {
    goals.targetFish = l->targetFishCount;
    goals.targetGems = l->targetGemCount;
  }
  return goals;
}

void CountHunt() {
  if (const UIManager* ui = UIManager::instance.Get()) {
    if (ProgressTracker* bar = ui->progressBar.Get()) bar->SetHuntCounter(bar->HuntCounter() + 1);
  }
}

void SwitchCamToPlayer() { GameManager::instance->SwitchCamToPlayer(); }

void SwitchCamToUnderWater(const MoveModifier& zone) {
  GameManager& gm = *GameManager::instance;
  if (zone.isDefaultRotationAndLock) {
    gm.SetDefaultUnderwaterCameraSettings();
  } else {
    if (LockCameraSettings* lock = gm.virtualCameraLockSettings.Get()) {
      lock->LockCamera_X = zone.Lock_X;
      lock->m_XPosition = zone.locked_X_Value;
      lock->LockCamera_Y = zone.Lock_Y;
      lock->m_YPosition = zone.locked_Y_Value;
      lock->LockCamera_Z = zone.Lock_Z;
      lock->m_ZPosition = zone.locked_Z_Value;
    }
    gm.SetUnderwaterCameraRot(zone.underwaterCameraRotation);
  }
  if (engine::TargetGroup* group = gm.virtualTargetGroup.Get()) {
    const PlayerMovement* diver = gm.PlayerScript().Get();
    if (const engine::Transform* old = diver ? diver->oldTarget.Get() : nullptr) group->RemoveMember(*old);
    // A zone without its target child adds nothing; the group keeps following what it has.
    if (engine::Transform* target = zone.TargetTransform()) group->AddMember(*target, kZoneTargetWeight, 0.0f);
  }
  gm.SwitchCamToUnderWater();
}

}  // namespace zone_links
