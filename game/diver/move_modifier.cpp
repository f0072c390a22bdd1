/*
 * Turns the diver's first contact with a trigger into a one-off set of changes to shared game
 * objects. OnTriggerEnter marks the zone as spent, then goes either to EndLevel, which picks one
 * of the game manager's two outcome lists, or to ApplyEffects, which releases the sea life and
 * hands the zone's settings to the diver, time manager, cameras and ocean. Separately, OnFrame
 * runs a phase that sweeps the aim target once StartTargetTransformMovement installs it. The list
 * of highlighted objects is static, so all zones share it.
 */
#include "game/diver/move_modifier.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/render/outline.h"
#include "game/diver/player_movement.h"
#include "game/diver/zone_links.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/flow/time_manager.h"
#include "game/sea/ocean_disabler.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(MoveModifier, 0) {
  type.Field("isEndModifier", &MoveModifier::isEndModifier);
  type.Field("clearOtherModifiersEffects", &MoveModifier::clearOtherModifiersEffects);
  type.Field("changeAttackPhase", &MoveModifier::changeAttackPhase);
  type.Field("canAttack", &MoveModifier::canAttack);
  type.Field("isTimeScaleChanger", &MoveModifier::isTimeScaleChanger);
  type.Field("timeScale", &MoveModifier::timeScale);
  type.Field("lerpTime", &MoveModifier::lerpTime);
  type.Field("changeSpeed", &MoveModifier::changeSpeed);
  type.Field("playerMoveSpeed", &MoveModifier::playerMoveSpeed);
  type.Field("speedLerpTime", &MoveModifier::speedLerpTime);
  type.Field("changeRotation", &MoveModifier::changeRotation);
  type.Field("isLoopRotation", &MoveModifier::isLoopRotation);
  type.Field("rotVector", &MoveModifier::rotVector);
  type.Field("rotSpeed", &MoveModifier::rotSpeed);
  type.Field("startRotVector", &MoveModifier::startRotVector);
  type.Field("endRotVector", &MoveModifier::endRotVector);
  type.Field("rotLerpTime", &MoveModifier::rotLerpTime);
  type.Field("rotFixLerpTime", &MoveModifier::rotFixLerpTime);
  type.Field("armRotation", &MoveModifier::armRotation);
  type.Field("layerFinalWeight", &MoveModifier::layerFinalWeight);
  type.Field("layerWeightLerpTime", &MoveModifier::layerWeightLerpTime);
  type.Field("animationData", &MoveModifier::animationData);
  type.Field("hasTargetTransform", &MoveModifier::hasTargetTransform);
  type.Field("targetTransformMoveSpeed", &MoveModifier::targetTransformMoveSpeed);
  type.Field("targetStartPos", &MoveModifier::targetStartPos);
  type.Field("targetEndPos", &MoveModifier::targetEndPos);
  type.Field("jumpIndex", &MoveModifier::jumpIndex);
  type.Field("changeCamera", &MoveModifier::changeCamera);
  type.Field("moveCamToPlayer", &MoveModifier::moveCamToPlayer);
  type.Field("isDefaultRotationAndLock", &MoveModifier::isDefaultRotationAndLock);
  type.Field("addOffset", &MoveModifier::addOffset);
  type.Field("offsetValue", &MoveModifier::offsetValue);
  type.Field("underwaterCameraRotation", &MoveModifier::underwaterCameraRotation);
  type.Field("Lock_X", &MoveModifier::Lock_X);
  type.Field("locked_X_Value", &MoveModifier::locked_X_Value);
  type.Field("Lock_Y", &MoveModifier::Lock_Y);
  type.Field("locked_Y_Value", &MoveModifier::locked_Y_Value);
  type.Field("Lock_Z", &MoveModifier::Lock_Z);
  type.Field("locked_Z_Value", &MoveModifier::locked_Z_Value);
  type.Field("changeOcean", &MoveModifier::changeOcean);
  type.Field("showOcean", &MoveModifier::showOcean);
  type.Field("oceanLerpTime", &MoveModifier::oceanLerpTime);
}

std::vector<engine::Ref<engine::SceneObject>> MoveModifier::activeOutlineObjects;

void MoveModifier::OnCreate() {
  // A zone without a child still prepares itself: it simply has no target to move or aim at.
  engine::Transform& t = GetTransform();
  targetTransform = t.ChildCount() > 0 ? &t.GetChild(0) : nullptr;
  sharks = {};
  fishes = {};
  birds = {};
  diamonds = {};
  // Shared by all zones, so creating any zone drops the entries gathered so far without switching
  // their outlines off.
  activeOutlineObjects = {};
}

void MoveModifier::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void MoveModifier::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || _isTriggered) return;
  // Spent from here on, even if an effect below fails.
  _isTriggered = true;
  if (game::Trace::On()) {
    // The zone's zero-based place among the level's zones, so the third one is traced as 2. It
    // stays 0 when no Level is found above the zone.
    int index = 0;
    if (const Level* level = Owner().GetComponentInParent<Level>()) {
      const auto zones = level->Owner().GetComponentsInChildren<MoveModifier>(true);
      index = static_cast<int>(std::find(zones.begin(), zones.end(), this) - zones.begin());
    }
    game::Trace::Event("zone", {{"index", index}, {"name", Owner().Name()}});
  }
  // An end zone stops here, so its other effect flags have no influence.
  if (isEndModifier) {
    EndLevel();
    return;
  }
  ApplyEffects();
}

void MoveModifier::EndLevel() {
  GameManager& gm = *GameManager::instance;
  // Taken once, so the trace and the choice of outcome rest on the same counts.
  const zone_links::GoalState goals = zone_links::LevelGoals();
  const bool complete = goals.Met();
  if (game::Trace::On()) {
    game::Trace::Event(complete ? "level_complete" : "level_fail",
                       {{"level", gm.LevelCounter()},
                        {"fish", goals.fish},
                        {"gems", goals.gems},
                        {"targetFish", goals.targetFish},
                        {"targetGems", goals.targetGems}});
  }
  engine::EventList& list = complete ? gm.OnLevelComplete : gm.OnLevelFail;
  if (!list.Empty()) list.Raise();
}

// Needs a game manager that holds a diver. The release of sea life depends on no flag; the other
// steps each have their own.
void MoveModifier::ApplyEffects() {
  GameManager& gm = *GameManager::instance;
  PlayerMovement& diver = *gm.PlayerScript();
  ReleaseSeaLife();
  if (changeAttackPhase) diver.SetCanAttack(canAttack);
  // Comes before the speed, heading, camera and arm changes, so this zone's own settings are
  // applied on top of the cleared state. The diver's moveModifier and jumpIndex are likewise
  // assigned after the clear, so they hold this zone's values whatever the clear does to them.
  if (clearOtherModifiersEffects) {
    if (engine::Transform* target = targetTransform.Get()) target->SetPosition(targetStartPos);
    diver.ClearModifiersEffects();
    diver.moveModifier = this;
    diver.jumpIndex = jumpIndex;
  }
  if (isTimeScaleChanger) {
    TimeManager::instance->SetTimeScale(timeScale, lerpTime);
    // Only a scale of exactly 1 counts a hunt; a zone set to 0.99 changes the time scale without
    // counting.
    if (timeScale == 1.0f) zone_links::CountHunt();
  }
  if (changeSpeed) diver.SetSpeedChange(playerMoveSpeed, speedLerpTime);
  if (changeRotation) {
    diver.SetRotVector(isLoopRotation, rotVector, rotSpeed, startRotVector, endRotVector, rotLerpTime, rotFixLerpTime);
  }
  // Without addOffset the offset is set to zero rather than left alone, so one from an earlier
  // zone does not carry over.
  if (changeCamera) {
    // The offset first: both switches read it.
    gm.camOffsetValue = addOffset ? offsetValue : engine::Vec3(0.0f);
    if (moveCamToPlayer) {
      zone_links::SwitchCamToPlayer();
      DisableOutlines();
    } else {
      zone_links::SwitchCamToUnderWater(*this);
    }
  }
  // With hasTargetTransform off, the arm is given a null target even if the zone has a child.
  // animationData must be set whenever armRotation is on, because it is dereferenced here.
  if (armRotation) {
    engine::Ref<engine::Transform> target = hasTargetTransform ? targetTransform : nullptr;
    diver.SetArmRotater(layerFinalWeight, layerWeightLerpTime, target, *animationData);
  }
  if (changeOcean) gm.oceanDisabler->StartOceanHandler(showOcean, oceanLerpTime);
}

void MoveModifier::StartTargetTransformMovement() { UpdatePhase.Replace(this, &MoveModifier::TargetTransformMover); }

// Moves the target one step per frame and ends the phase once it is within 0.5 of the end, or when
// there is no target. From 2 units away at speed 4 with frames of 0.1 seconds, the distance goes
// 1.6, 1.2, 0.8, 0.4, and the next call clears the phase, so the target can rest a little short of
// targetEndPos.
void MoveModifier::TargetTransformMover() {
  engine::Transform* target = targetTransform.Get();
  if (target && glm::distance(target->Position(), targetEndPos) >= 0.5f) {
    target->SetPosition(
        engine::MoveTowards(target->Position(), targetEndPos, targetTransformMoveSpeed * engine::Time::DeltaTime()));
  } else {
    UpdatePhase.Clear();
  }
}

void MoveModifier::DisableOutlines() {
  for (const engine::Ref<engine::SceneObject>& object : activeOutlineObjects) {
    // An object that has gone since it was listed yields null and is skipped, as is one without an
    // outline.
    if (engine::SceneObject* o = object.Get()) {
      if (auto* outline = o->GetComponent<engine::Outline>()) outline->SetEnabled(false);
    }
  }
  activeOutlineObjects = {};
}
