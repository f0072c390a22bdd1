#include "game/diver/player_movement.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "game/diver/bone_handler.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/harpoon.h"
#include "game/diver/move_modifier.h"
#include "game/diver/shot_line.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/shootable.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"

using engine::Vec3;

// The diver resets and registers before the level handler spawns the first level, so the level's
// start height is not overwritten by the reset.
KELTRONA_REGISTER_COMPONENT(PlayerMovement, ExecutionOrder::kDiver) {
  type.Field("MoveSpeed", &PlayerMovement::MoveSpeed);
  type.Field("grappleEffect", &PlayerMovement::grappleEffect);
  type.Field("shootPos", &PlayerMovement::shootPos);
  type.Field("_hatMesh", &PlayerMovement::_hatMesh);
  type.Field("gunTransform", &PlayerMovement::gunTransform);
  type.Field("harpoonTransform", &PlayerMovement::harpoonTransform);
  type.Field("fishCatcher", &PlayerMovement::fishCatcher);
  type.Field("nonShootableLayer", &PlayerMovement::nonShootableLayer);
  type.Field("shootAbleLayer", &PlayerMovement::shootAbleLayer);
  type.Field("allShotableLayers", &PlayerMovement::allShotableLayers);
  type.Field("targetIndicator", &PlayerMovement::targetIndicator);
  type.Operation("PlayerResetFunction", &PlayerMovement::PlayerResetFunction);
  type.Operation("ResetAnimator", &PlayerMovement::ResetAnimator);
  type.Operation("Shoot", &PlayerMovement::Shoot);
}

// Null means either no game manager or no registered diver, so a caller can probe with this;
// Require turns the same null into an exception naming the caller.
PlayerMovement* PlayerMovement::Current() {
  const GameManager* gm = GameManager::instance.Get();
  return gm ? gm->PlayerScript().Get() : nullptr;
}

PlayerMovement& PlayerMovement::Require(const char* who) {
  PlayerMovement* diver = Current();
  if (!diver) throw std::runtime_error(std::string(who) + ": no diver is registered with the game manager");
  return *diver;
}

void PlayerMovement::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

// The reset comes first because it registers this diver and empties UpdatePhase before any level
// event can add to it. A game manager has to exist by this frame.
void PlayerMovement::OnFirstFrame() {
  PlayerResetFunction();
  GameManager& gm = *GameManager::instance;
  gm.OnLevelStart.Append(this, [this] {
    if (game::Trace::On()) {
      const LevelHandler* handler = GameManager::instance ? GameManager::instance->levelHandler.Get() : nullptr;
      game::Trace::Event("level_start", {{"level", GameManager::instance->LevelCounter()},
                                         {"template", handler ? handler->lastLevelIndex : -1}});
    }
    if (_playerAnimator) _playerAnimator->SetBool("GameStarted", true);
    // Set again at each level start, so a speed left by the last level's zones does not carry
    // over.
    MoveSpeed = kStartSpeed;
    // The diver stands still until this event, since nothing else puts the mover into the list.
    UpdatePhase.Append(this, &PlayerMovement::PlayerMover);
  });
  gm.OnLevelComplete.Append(this, &PlayerMovement::LevelCompletePhase);
  gm.OnLevelFail.Append(this, &PlayerMovement::LevelFailPhase);
  gm.OnBetweenLevels.Append(this, &PlayerMovement::PlayerResetFunction);
}

// Brings the diver back to its state before a level, on the first frame and between levels.
// Clearing the list first stops movement and running lerps at once. References are looked up only
// while they are empty, so later resets keep what the first one found.
void PlayerMovement::PlayerResetFunction() {
  UpdatePhase.Clear();
  moveModifier = nullptr;
  jumpIndex = 0;
  GetTransform().SetPosition(kStartPosition);

  // A diver registers only while the manager lacks a player or its script, so it does not push out
  // one that is fully registered.
  if (GameManager* gm = GameManager::instance.Get(); gm && (!gm->Player() || !gm->PlayerScript())) {
    gm->SetPlayer(&Owner());
    gm->SetPlayerScript(this);
  }
  // The three handler slots are members: the reset has nothing to create.
  if (!harpoonScript) {
    if (engine::Transform* harpoon = harpoonTransform.Get()) harpoonScript = harpoon->Owner().GetComponent<Harpoon>();
  }
  if (!_playerAnimator) _playerAnimator = GetComponentInChildren<engine::Animator>();
  if (engine::Animator* animator = _playerAnimator.Get()) {
    // A trigger that no transition has used yet would otherwise fire in the next level.
    for (const char* trigger : {"Jumping", "LandingDone", "Dance", "Fail"}) animator->ResetTrigger(trigger);
    // Layer 1 exists only with two or more layers; with fewer, the weight counts as 0.
    _oldLayerWeight = animator->LayerCount() > 1 ? animator->GetLayerWeight(1) : 0.0f;
  }
  if (!_playerBoneHandler) _playerBoneHandler = GetComponentInChildren<BoneHandler>();
  if (!targetIndicator) targetIndicator = GetComponent<engine::LineRenderer>();
  _canAttack = false;
  StopTargetIndicator();
  // A shot still out ends here with the flag: a rope and harpoon left in flight would be cut off
  // from the diver's next level (the harpoon's entries went with the emptied list).
  if (_isHarpoonOnAir) EndShotNow();
  _isHarpoonOnAir = false;
  _pointIndexer = 0;
  // The basket: found once, emptied at every reset (its items of the last level are destroyed).
  if (!_basket) _basket = GetComponentInChildren<CollecterBasket>();
  if (CollecterBasket* basket = _basket.Get()) basket->ResetBasket();

  // Muzzle puffs. A muzzle child without an emitter is left out of the list, so a missing emitter
  // can never make a later reset fail (`keltrona check` names such a child).
  if (_weaponPuffEffectMade) {
    for (const engine::Ref<engine::ParticleSystem>& puff : _weaponPuffEffect) {
      if (engine::ParticleSystem* p = puff.Get()) p->Clear();
    }
  } else {
    // The flag rather than the list's size records that the search was done, so a muzzle without
    // emitters is not searched again at each reset.
    _weaponPuffEffectMade = true;
    if (engine::Transform* muzzle = shootPos.Get()) {
      for (engine::Transform* child : muzzle->Children()) {
        if (auto* emitter = child->Owner().GetComponent<engine::ParticleSystem>()) _weaponPuffEffect.emplace_back(emitter);
      }
    }
  }
  // EndPhase hides the gun for the win or fail pose, so it has to be shown again for the next
  // level.
  if (engine::Transform* gun = gunTransform.Get()) gun->Owner().SetActive(true);
  GetTransform().SetEulerAngles(Vec3(0.0f));
}

CollecterBasket* PlayerMovement::Basket() const { return _basket.Get(); }
void PlayerMovement::SetBasket(CollecterBasket* basket) { _basket = basket; }

// Only the height comes from the caller; x and z are fixed. A value of 3 puts the diver at (0, 4,
// -10).
void PlayerMovement::SetPlayerStart_Y_Offset(float value) { GetTransform().SetPosition(Vec3(0.0f, value + 1.0f, -10.0f)); }

// Heads for one path point at a time. With no manager, no list or no points left it returns early,
// so the diver stops at the end of the path while the handler stays listed.
void PlayerMovement::PlayerMover() {
  const GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->pathPositions) return;
  const std::vector<Vec3>& points = *gm->pathPositions;
  if (_pointIndexer < 0 || static_cast<size_t>(_pointIndexer) >= points.size()) return;
  const Vec3 target = points[static_cast<size_t>(_pointIndexer)];
  engine::Transform& t = GetTransform();
  // The step is capped at the target: at speed 6 and a frame of 0.02 s the diver moves at most
  // 0.12 units.
  const Vec3 moved = engine::MoveTowards(t.Position(), target, MoveSpeed * engine::Time::DeltaTime());
  t.SetPosition(moved);
  // The index rises by at most one per frame, and what is left of a long step is not carried on
  // toward the next point.
  if (glm::distance(moved, target) < kReachDistance) ++_pointIndexer;
}

// Speed.

void PlayerMovement::SetSpeedChange(float targetSpeed, float lerpTime) {
  // A new handler drops the progress of an earlier change, and the start is the speed reached by
  // now, so there is no jump. A change from 5 to 10 that is interrupted at 7 by a target of 3 runs
  // from 7 to 3.
  lerpHandlers[2] = Keltrona::Utility::LerpHandler();
  _lerpHandlerSpeedStart = MoveSpeed;
  _lerpHandlerTargetSpeed = targetSpeed;
  _lerpHandlerSpeedLerpTime = lerpTime;
  // Removing first keeps a single entry; two would advance the same lerp twice a frame.
  UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger);
  UpdatePhase.Append(this, &PlayerMovement::SpeedChanger);
}

void PlayerMovement::SpeedChanger() {
  // The end callback takes this handler out of UpdatePhase while the list is being raised, so the
  // list has to allow changes during a raise.
  MoveSpeed = lerpHandlers[2].SmoothLerp(_lerpHandlerSpeedStart, _lerpHandlerTargetSpeed, _lerpHandlerSpeedLerpTime,
                                         [this] { UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger); });
}

// Heading.

void PlayerMovement::SetRotVector(bool isLoop, Vec3 rotVector, float rotSpeed, Vec3 startRot, Vec3 endRot,
                                  float rotLerpSpeed, float rotFixLerpSpeed) {
  // Loop mode turns without end, by rotVector times rotSpeed per second. Otherwise the diver makes
  // one timed turn from startRot to endRot, led in by a fix turn when its present rotation is too
  // far off.
  lerpHandlers[0] = Keltrona::Utility::LerpHandler();
  _rotVector = rotVector;
  _rotSpeed = rotSpeed;
  _lerpHandlerStart = startRot;
  _lerpHandlerEnd = endRot;
  // A pitch read past 180 is folded as 360 - x (not x - 360): the fix turn then starts from the
  // mirrored pitch, which is how the game has always turned.
  const Vec3 e = GetTransform().EulerAnglesWorld();
  // A pitch of 350 is stored as 10, while yaw and roll stay as read.
  _lerpHandlerFixStart = e.x > 180.0f ? Vec3(360.0f - e.x, e.y, e.z) : e;
  _lerpHandler_PlayerLerpTime = rotLerpSpeed;
  _lerpHandler_PlayerFixLerpTime = rotFixLerpSpeed;
  if (isLoop) {
    UpdatePhase.Remove(this, &PlayerMovement::PlayerLoopRotater);
    UpdatePhase.Append(this, &PlayerMovement::PlayerLoopRotater);
    return;
  }
  // The gap is measured against rotVector. Above 2 degrees the fix turn leads to startRot first;
  // at or below that, the main turn begins at once and sets startRot directly.
  const float off = engine::Angle(GetTransform().Rotation(), engine::Euler(_rotVector));
  if (off > 2.0f) {
    UpdatePhase.Append(this, &PlayerMovement::PlayerRotateFixer);
  } else {
    UpdatePhase.Append(this, &PlayerMovement::PlayerRotater);
  }
}

// A vector of (0, 0, 90) with rotSpeed 2 turns 180 degrees per second. The turn has no end of its
// own: it runs until its handler is removed or the list is cleared.
void PlayerMovement::PlayerLoopRotater() { GetTransform().Rotate(_rotVector * engine::Time::DeltaTime() * _rotSpeed); }

// The lerp runs on Euler angles, not on quaternions, so it takes the numeric way round: from 0 to
// 360 is a full turn, where a quaternion lerp would see no difference.
void PlayerMovement::PlayerRotater() {
  const Vec3 angles = lerpHandlers[0].SmoothLerp(_lerpHandlerStart, _lerpHandlerEnd, _lerpHandler_PlayerLerpTime,
                                                 [this] { UpdatePhase.Remove(this, &PlayerMovement::PlayerRotater); });
  GetTransform().SetEulerAngles(angles);
}

// Leads from the folded present angles to the start of the main turn, then swaps itself for
// PlayerRotater, unless start and end are equal and there is nothing left to turn. Both turns run
// on lerpHandlers[0] with no new handler in between, so a finished lerp has to leave it ready for
// the next.
void PlayerMovement::PlayerRotateFixer() {
  const Vec3 angles = lerpHandlers[0].SmoothLerp(_lerpHandlerFixStart, _lerpHandlerStart, _lerpHandler_PlayerFixLerpTime, [this] {
    UpdatePhase.Remove(this, &PlayerMovement::PlayerRotateFixer);
    if (!engine::Approximately(_lerpHandlerStart, _lerpHandlerEnd)) UpdatePhase.Append(this, &PlayerMovement::PlayerRotater);
  });
  GetTransform().SetEulerAngles(angles);
}

// Stops turning, arm tracking and speed changes, but leaves the mover, the aim line, the shot and
// the layer weight lerp running. Values stay where they are: a speed change stopped halfway keeps
// the speed it had reached.
void PlayerMovement::ClearModifiersEffects() {
  UpdatePhase.Remove(this, &PlayerMovement::PlayerRotater);
  UpdatePhase.Remove(this, &PlayerMovement::PlayerLoopRotater);
  UpdatePhase.Remove(this, &PlayerMovement::PlayerRotateFixer);
  UpdatePhase.Remove(this, &PlayerMovement::CalculateHeadAndArmRotations);
  UpdatePhase.Remove(this, &PlayerMovement::CalculateDefaultHeadAndArmRotations);
  UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger);
}

// Win and fail.

void PlayerMovement::EndPhase(const char* trigger) {
  // This also drops the handlers of a shot in flight, but _isHarpoonOnAir stays set, which is how
  // the next reset knows that it must call EndShotNow.
  UpdatePhase.Clear();
  if (engine::Animator* animator = _playerAnimator.Get()) {
    // Shoot reads this flag too, so no shot can start until the next level start sets it again.
    animator->SetBool("GameStarted", false);
    animator->SetTrigger(trigger);
  }
  UpdatePhase.Replace(this, &PlayerMovement::LevelCompleteRotationSetter);
  if (engine::Transform* gun = gunTransform.Get()) gun->Owner().SetActive(false);
}

void PlayerMovement::LevelCompletePhase() { EndPhase("Dance"); }
void PlayerMovement::LevelFailPhase() { EndPhase("Fail"); }

// Each frame covers a share of the remaining turn, 5 times the frame time: a tenth at 0.02 s. Such
// steps get ever smaller near the goal, so from a yaw of 89 the rotation is set to exactly 90
// degrees and the list is cleared.
void PlayerMovement::LevelCompleteRotationSetter() {
  engine::Transform& t = GetTransform();
  const engine::Quat facing = engine::Euler(0.0f, 90.0f, 0.0f);
  t.SetRotation(engine::Lerp(t.Rotation(), facing, engine::Time::DeltaTime() * 5.0f));
  if (t.EulerAnglesWorld().y >= 89.0f) {
    t.SetRotation(facing);
    UpdatePhase.Clear();
  }
}

void PlayerMovement::ResetAnimator() {
  if (engine::Animator* animator = _playerAnimator.Get()) animator->SetTrigger("Reset");
}

// Aim line.

void PlayerMovement::SetCanAttack(bool value) {
  _canAttack = value;
  if (value) {
    StartTargetIndicator();
  } else {
    StopTargetIndicator();
  }
}

void PlayerMovement::StartTargetIndicator() {
  // Two zones allowing shots in a row would queue the drawing twice, and stopping takes out only one.
  if (UpdatePhase.Contains(this, &PlayerMovement::ShowTargetIndicator)) return;
  if (engine::LineRenderer* line = targetIndicator.Get()) {
    line->SetPositionCount(2);
    line->SetEnabled(true);
  }
  UpdatePhase.Append(this, &PlayerMovement::ShowTargetIndicator);
}

void PlayerMovement::StopTargetIndicator() {
  if (engine::LineRenderer* line = targetIndicator.Get()) {
    // A count of 0 also makes ShowTargetIndicator return early, should it still be called in the
    // raise under way.
    line->SetPositionCount(0);
    line->SetEnabled(false);
  }
  UpdatePhase.Remove(this, &PlayerMovement::ShowTargetIndicator);
}

void PlayerMovement::ShowTargetIndicator() {
  engine::LineRenderer& line = *targetIndicator;
  if (line.PositionCount() < 2) return;  // a hidden line is not drawn
  const engine::Transform& muzzle = *shootPos;
  const Vec3 from = muzzle.Position();
  engine::RaycastHit hit;
  // With nothing in the way (a shot into the sky) the line runs out to the harpoon's reach.
  const Vec3 end = engine::Physics::Raycast(from, muzzle.Forward(), hit, kShotReach, static_cast<uint32_t>(nonShootableLayer))
                       ? hit.point
                       : from + muzzle.Forward() * kShotReach;
  line.SetPosition(0, muzzle.Position());
  line.SetPosition(1, end);
}

// Arm changes.

void PlayerMovement::SetShootingIndex(int value) {
  _shootingIndex = value;
  // Index 0 is stored but not sent yet: LayerWeightLerper passes it on once the weight has come
  // down, so the animator keeps the old pose while the arm lowers.
  if (value != 0 && _playerAnimator) _playerAnimator->SetInteger("ShootingIndex", value);
}

// Stores the target and start rotations, tells the animator the pose and jump, then lerps the
// weight of layer 1. The rig itself changes over in ArmRotater, which runs when the lerp ends. The
// animator and its layer 1 must exist.
void PlayerMovement::SetArmRotater(float finalWeight, float weightLerpTime, engine::Ref<engine::Transform> targetTransform,
                                   const AnimData& animData) {
  _targetTransform = targetTransform;
  // A null target clears _targetTransform, while oldTarget keeps the last real one.
  if (targetTransform) oldTarget = targetTransform;
  lerpHandlers[1] = Keltrona::Utility::LerpHandler();
  engine::Animator& animator = *_playerAnimator;
  _oldLayerWeight = animator.GetLayerWeight(1);
  _newLayerWeight = finalWeight;
  _layerWeightLerpTime = weightLerpTime;
  _animationStart_ArmRot = engine::Euler(animData.armStartRot);
  _animationStart_HeadRot = engine::Euler(animData.headStartRot);
  SetShootingIndex(animData.animIndex);
  // A positive index starts a jump and a negative one ends it; 0 leaves the animator's jump state
  // alone.
  if (jumpIndex > 0) {
    animator.SetInteger("JumpIndex", jumpIndex);
    animator.SetBool("OnAir", true);
    animator.SetTrigger("Jumping");
  } else if (jumpIndex < 0) {
    animator.SetBool("OnAir", false);
    animator.SetInteger("JumpIndex", -1);
  }
  // With nothing to lerp, the rig changes over at once. Two aiming zones in a row that both ask
  // for weight 1 take this way.
  if (_oldLayerWeight == finalWeight) {
    ArmRotater();
    return;
  }
  UpdatePhase.Remove(this, &PlayerMovement::LayerWeightLerper);
  UpdatePhase.Append(this, &PlayerMovement::LayerWeightLerper);
  // Lowering to no pose: the override ends as the weight starts to fall.
  if (_shootingIndex == 0) {
    if (BoneHandler* rig = _playerBoneHandler.Get()) rig->ClearPhase();
  }
}

// At the end of the lerp ArmRotater takes over the rig. For pose 0, where it does nothing, the
// animator gets the landing trigger and the held-back index instead.
void PlayerMovement::LayerWeightLerper() {
  engine::Animator& animator = *_playerAnimator;
  const float weight = lerpHandlers[1].SmoothLerp(_oldLayerWeight, _newLayerWeight, _layerWeightLerpTime, [this, &animator] {
    UpdatePhase.Remove(this, &PlayerMovement::LayerWeightLerper);
    ArmRotater();
    if (_shootingIndex == 0) {
      animator.SetTrigger("LandingDone");
      animator.SetInteger("ShootingIndex", 0);
    }
  });
  animator.SetLayerWeight(1, weight);
}

BoneHandler& PlayerMovement::Rig() const {
  BoneHandler* rig = _playerBoneHandler.Get();
  if (!rig) throw std::runtime_error(Owner().Path() + ": the diver has no BoneHandler for its arm and head");
  return *rig;
}

void PlayerMovement::AimRigAtTarget(BoneHandler& rig, const engine::Transform& target) {
  const engine::Transform& headBone = rig.Head();
  const engine::Transform& shoulder = rig.Shoulder();
  const Vec3 at = target.Position();
  // A target on the bone itself gives no direction: that bone keeps its last fix (a NaN rotation
  // would stay in the bone for good).
  const Vec3 toHead = at - headBone.Position();
  const Vec3 toShoulder = at - shoulder.Position();
  // The squared length is compared, so 1e-12 means a distance of one millionth of a unit.
  if (glm::dot(toHead, toHead) > 1e-12f) rig.headRotFix = engine::LookRotation(glm::normalize(toHead), headBone.Up());
  if (glm::dot(toShoulder, toShoulder) > 1e-12f) {
    rig.shoulderRotFix = engine::LookRotation(glm::normalize(toShoulder), engine::kRight);
  }
}

// Switches the rig between two modes. With a target, the fixes and old rotations are world
// rotations, aimed anew each frame; without one they are local rotations and the fixes stay at the
// given start pose. StartFollowing gets true for the first and false for the second, so the flag
// has to match the space of the stored values.
void PlayerMovement::ArmRotater() {
  if (_shootingIndex == 0) return;  // pose 0 leaves the rig as it is
  BoneHandler& rig = Rig();
  // Both calculators leave the list first, or a change of mode would have one writing world
  // rotations and the other local ones into the same rig fields.
  UpdatePhase.Remove(this, &PlayerMovement::CalculateHeadAndArmRotations);
  UpdatePhase.Remove(this, &PlayerMovement::CalculateDefaultHeadAndArmRotations);
  rig.ClearPhase();
  if (const engine::Transform* target = _targetTransform.Get()) {
    AimRigAtTarget(rig, *target);
    rig.oldShoulderRot = rig.Shoulder().Rotation();
    rig.oldHeadRot = rig.Head().Rotation();
    UpdatePhase.Append(this, &PlayerMovement::CalculateHeadAndArmRotations);
    rig.StartFollowing(true);
    // A target given outside a clearing zone has no sweep to start.
    if (MoveModifier* zone = moveModifier.Get()) zone->StartTargetTransformMovement();
  } else {
    rig.headRotFix = _animationStart_HeadRot;
    rig.shoulderRotFix = _animationStart_ArmRot;
    rig.oldShoulderRot = rig.Shoulder().LocalRotation();
    rig.oldHeadRot = rig.Head().LocalRotation();
    UpdatePhase.Append(this, &PlayerMovement::CalculateDefaultHeadAndArmRotations);
    rig.StartFollowing(false);
  }
}

// Diver and target may both have moved since the last frame, so the present bone rotations are
// read and the aim is worked out again. A target that has gone is an error here, not a quiet
// return to the start pose.
void PlayerMovement::CalculateHeadAndArmRotations() {
  BoneHandler& rig = Rig();
  rig.oldShoulderRot = rig.Shoulder().Rotation();
  rig.oldHeadRot = rig.Head().Rotation();
  const engine::Transform* target = _targetTransform.Get();
  if (!target) throw std::runtime_error(Owner().Path() + ": the arm follows an aim target that is gone");
  AimRigAtTarget(rig, *target);
}

// Only the old rotations are refreshed: the fixes set by ArmRotater are fixed local angles and
// need no new aim.
void PlayerMovement::CalculateDefaultHeadAndArmRotations() {
  BoneHandler& rig = Rig();
  rig.oldShoulderRot = rig.Shoulder().LocalRotation();
  rig.oldHeadRot = rig.Head().LocalRotation();
}

// The shot.

void PlayerMovement::Shoot() {
  // A shot asked for outside a running level, or where shooting is not allowed, is dropped without
  // an error.
  const engine::Animator* animator = _playerAnimator.Get();
  if (animator && animator->GetBool("GameStarted") && _canAttack) ShootHook();
}

void PlayerMovement::ShootHook() {
  if (_isHarpoonOnAir) return;
  // Checked before anything changes: a shot that cannot leave must not lock the gun.
  GrappleEffect* rope = grappleEffect.Get();
  engine::Transform* muzzle = shootPos.Get();
  engine::Transform* harpoon = harpoonTransform.Get();
  if (!rope || !muzzle || !harpoon || !harpoonScript) {
    throw std::runtime_error(Owner().Path() + ": the diver needs grappleEffect, shootPos and harpoonTransform (with its Harpoon) to shoot");
  }
  const Vec3 from = muzzle->Position();
  // How far along the aim line the catchable it meets is (the line's length on screen at the shot),
  // looked up before anything of the shot moves; null when the shot has nothing in line.
  nlohmann::json target = nullptr;
  if (game::Trace::On()) {
    if (const auto inLine = CatchableInLine(*this)) target = glm::length(*inLine - from);
  }
  _isHarpoonOnAir = true;
  _harpoonOutward = true;
  const Vec3 point = from + muzzle->Forward() * 50.0f;
  rope->DoGrapple(point);
  harpoonScript->BeginShot();
  harpoon->SetParent(nullptr, true);
  UpdatePhase.Append(this, &PlayerMovement::SetHarpoonToLine);
  if (game::Trace::On()) {
    game::Trace::Event("shot", {{"from", {from.x, from.y, from.z}}, {"to", {point.x, point.y, point.z}}, {"target", target}});
  }
  PlayWeaponPuffEffect();
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_WeaponShotSound();
  if (!OnShot.Empty()) OnShot.Raise();
}

// The last point of the line is the rope's tip. The harpoon is moved there before the hit test, so
// the test sees this frame's position. A line without points has no tip, and the frame is skipped.
void PlayerMovement::SetHarpoonToLine() {
  const engine::LineRenderer& line = *grappleEffect->lineRenderer;
  if (line.PositionCount() == 0) return;
  harpoonTransform->SetPosition(line.GetPosition(line.PositionCount() - 1));
  harpoonScript->CheckHarpoonHit();
}

void PlayerMovement::PullBack() {
  // The rope's arrival and a catch's delayed pull can both come in one slow step: the second would
  // restart the return from the already returning rope.
  if (!_harpoonOutward) return;
  // The rope turns at its target in its own update, before this frame's hit test: the stretch it ran
  // this frame is tested first, or a fish on it (several units at a low frame rate) is flown past.
  // Only while the diver still tests each frame: once the end phase has emptied its frame work, the
  // sweep would reach back to the last test before the end and catch what lies beyond it.
  if (harpoonScript && !harpoonScript->isHit && UpdatePhase.Contains(this, &PlayerMovement::SetHarpoonToLine)) {
    SetHarpoonToLine();
    if (!_harpoonOutward) return;  // something there turned the rope already
  }
  _harpoonOutward = false;
  grappleEffect->DoPullBack();
  harpoonTransform->SetParent(gunTransform.Get(), true);
  UpdatePhase.Remove(this, &PlayerMovement::SetHarpoonToLine);
  UpdatePhase.Append(this, &PlayerMovement::PullHarpoonWithLine);
}

// Places the harpoon as on the way out but makes no hit test, so nothing new is hit on the return.
void PlayerMovement::PullHarpoonWithLine() {
  const engine::LineRenderer& line = *grappleEffect->lineRenderer;
  if (line.PositionCount() == 0) return;
  harpoonTransform->SetPosition(line.GetPosition(line.PositionCount() - 1));
}

// Both ways of ending a shot finish here. The parent is set before the rotation because the
// identity rotation is local: under the gun it lines the harpoon up with the gun, under another
// parent it would not.
void PlayerMovement::PutHarpoonOnGun() {
  engine::Transform* harpoon = harpoonTransform.Get();
  if (!harpoon) return;
  if (harpoon->Parent() != gunTransform.Get()) harpoon->SetParent(gunTransform.Get(), true);
  if (const engine::Transform* muzzle = shootPos.Get()) harpoon->SetPosition(muzzle->Position());
  harpoon->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void PlayerMovement::RemoveHarpoonFromLine() {
  UpdatePhase.Remove(this, &PlayerMovement::SetHarpoonToLine);
  UpdatePhase.Remove(this, &PlayerMovement::PullHarpoonWithLine);
  _isHarpoonOnAir = false;
  _harpoonOutward = false;
  PutHarpoonOnGun();
  engine::Transform* holder = fishCatcher.Get();
  engine::SceneObject* catchObject = holder && holder->ChildCount() > 0 ? &holder->GetChild(0).Owner() : nullptr;
  if (game::Trace::On()) {
    game::Trace::Event("rope_back", {{"caught", catchObject ? catchObject->Name() : std::string()}});
  }
  if (!catchObject) {
    if (!OnEmptyReturn.Empty()) OnEmptyReturn.Raise();
    return;
  }
  IShootable* catchable = catchObject->GetComponent<IShootable>();
  if (!catchable) {
    throw std::runtime_error(Owner().Path() + ": the first child of fishCatcher, " + catchObject->Path() +
                             ", is not a catchable");
  }
  catchable->Collect();
}

// Cuts a shot off without collecting a catch. _isHarpoonOnAir is left to the caller: the reset
// clears it right after this returns.
void PlayerMovement::EndShotNow() {
  if (GrappleEffect* rope = grappleEffect.Get()) rope->StopRope();
  UpdatePhase.Remove(this, &PlayerMovement::SetHarpoonToLine);
  UpdatePhase.Remove(this, &PlayerMovement::PullHarpoonWithLine);
  _harpoonOutward = false;
  PutHarpoonOnGun();
  if (Harpoon* harpoon = harpoonScript.Get()) harpoon->isHit = false;
}

// Starts the first emitter that is idle, so quick shots take the next one while earlier puffs
// still play. When all are busy, the shot has no puff.
void PlayerMovement::PlayWeaponPuffEffect() {
  for (const engine::Ref<engine::ParticleSystem>& puff : _weaponPuffEffect) {
    engine::ParticleSystem* emitter = puff.Get();
    if (!emitter) continue;  // an emitter that is gone is no puff
    if (!emitter->IsPlaying()) {
      emitter->Play();
      return;
    }
  }
}
