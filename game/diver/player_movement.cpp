#include "game/diver/player_movement.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/services/trace.h"

using engine::Vec3;

// The diver resets and registers before the level handler spawns the first level, so the level's
// start height is not overwritten by the reset.
KELTRONA_REGISTER_COMPONENT(PlayerMovement, ExecutionOrder::kDiver) {
  type.Field("MoveSpeed", &PlayerMovement::MoveSpeed);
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
}

void PlayerMovement::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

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
    MoveSpeed = kStartSpeed;
    UpdatePhase.Append(this, &PlayerMovement::PlayerMover);
  });
  gm.OnLevelComplete.Append(this, &PlayerMovement::LevelCompletePhase);
  gm.OnLevelFail.Append(this, &PlayerMovement::LevelFailPhase);
  gm.OnBetweenLevels.Append(this, &PlayerMovement::PlayerResetFunction);
}

void PlayerMovement::PlayerResetFunction() {
  UpdatePhase.Clear();
  moveModifier = nullptr;
  jumpIndex = 0;
  GetTransform().SetPosition(kStartPosition);

  if (GameManager* gm = GameManager::instance.Get(); gm && (!gm->Player() || !gm->PlayerScript())) {
    gm->SetPlayer(&Owner());
    gm->SetPlayerScript(this);
  }
  // The three handler slots are members: the reset has nothing to create.
  if (!_playerAnimator) _playerAnimator = GetComponentInChildren<engine::Animator>();
  if (engine::Animator* animator = _playerAnimator.Get()) {
    for (const char* trigger : {"Jumping", "LandingDone", "Dance", "Fail"}) animator->ResetTrigger(trigger);
    _oldLayerWeight = animator->LayerCount() > 1 ? animator->GetLayerWeight(1) : 0.0f;
  }
  if (!targetIndicator) targetIndicator = GetComponent<engine::LineRenderer>();
  _canAttack = false;
  StopTargetIndicator();
  _isHarpoonOnAir = false;
  _pointIndexer = 0;

  // Muzzle puffs. A muzzle child without an emitter is left out of the list, so a missing emitter
  // can never make a later reset fail (`keltrona check` names such a child).
  if (_weaponPuffEffectMade) {
    for (const engine::Ref<engine::ParticleSystem>& puff : _weaponPuffEffect) {
      if (engine::ParticleSystem* p = puff.Get()) p->Clear();
    }
  } else {
    _weaponPuffEffectMade = true;
    if (engine::Transform* muzzle = shootPos.Get()) {
      for (engine::Transform* child : muzzle->Children()) {
        if (auto* emitter = child->Owner().GetComponent<engine::ParticleSystem>()) _weaponPuffEffect.emplace_back(emitter);
      }
    }
  }
  if (engine::Transform* gun = gunTransform.Get()) gun->Owner().SetActive(true);
  GetTransform().SetEulerAngles(Vec3(0.0f));
}

void PlayerMovement::SetPlayerStart_Y_Offset(float value) { GetTransform().SetPosition(Vec3(0.0f, value + 1.0f, -10.0f)); }

void PlayerMovement::PlayerMover() {
  const GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->pathPositions) return;
  const std::vector<Vec3>& points = *gm->pathPositions;
  if (_pointIndexer < 0 || static_cast<size_t>(_pointIndexer) >= points.size()) return;
  const Vec3 target = points[static_cast<size_t>(_pointIndexer)];
  engine::Transform& t = GetTransform();
  const Vec3 moved = engine::MoveTowards(t.Position(), target, MoveSpeed * engine::Time::DeltaTime());
  t.SetPosition(moved);
  if (glm::distance(moved, target) < kReachDistance) ++_pointIndexer;
}

// Speed.

void PlayerMovement::SetSpeedChange(float targetSpeed, float lerpTime) {
  lerpHandlers[2] = Keltrona::Utility::LerpHandler();
  _lerpHandlerSpeedStart = MoveSpeed;
  _lerpHandlerTargetSpeed = targetSpeed;
  _lerpHandlerSpeedLerpTime = lerpTime;
  UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger);
  UpdatePhase.Append(this, &PlayerMovement::SpeedChanger);
}

void PlayerMovement::SpeedChanger() {
  MoveSpeed = lerpHandlers[2].SmoothLerp(_lerpHandlerSpeedStart, _lerpHandlerTargetSpeed, _lerpHandlerSpeedLerpTime,
                                         [this] { UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger); });
}

// Heading.

void PlayerMovement::SetRotVector(bool isLoop, Vec3 rotVector, float rotSpeed, Vec3 startRot, Vec3 endRot,
                                  float rotLerpSpeed, float rotFixLerpSpeed) {
  lerpHandlers[0] = Keltrona::Utility::LerpHandler();
  _rotVector = rotVector;
  _rotSpeed = rotSpeed;
  _lerpHandlerStart = startRot;
  _lerpHandlerEnd = endRot;
  // A pitch read past 180 is folded as 360 - x (not x - 360): the fix turn then starts from the
  // mirrored pitch, which is how the game has always turned.
  const Vec3 e = GetTransform().EulerAnglesWorld();
  _lerpHandlerFixStart = e.x > 180.0f ? Vec3(360.0f - e.x, e.y, e.z) : e;
  _lerpHandler_PlayerLerpTime = rotLerpSpeed;
  _lerpHandler_PlayerFixLerpTime = rotFixLerpSpeed;
  if (isLoop) {
    UpdatePhase.Remove(this, &PlayerMovement::PlayerLoopRotater);
    UpdatePhase.Append(this, &PlayerMovement::PlayerLoopRotater);
    return;
  }
  const float off = engine::Angle(GetTransform().Rotation(), engine::Euler(_rotVector));
  if (off > 2.0f) {
    UpdatePhase.Append(this, &PlayerMovement::PlayerRotateFixer);
  } else {
    UpdatePhase.Append(this, &PlayerMovement::PlayerRotater);
  }
}

void PlayerMovement::PlayerLoopRotater() { GetTransform().Rotate(_rotVector * engine::Time::DeltaTime() * _rotSpeed); }

void PlayerMovement::PlayerRotater() {
  const Vec3 angles = lerpHandlers[0].SmoothLerp(_lerpHandlerStart, _lerpHandlerEnd, _lerpHandler_PlayerLerpTime,
                                                 [this] { UpdatePhase.Remove(this, &PlayerMovement::PlayerRotater); });
  GetTransform().SetEulerAngles(angles);
}

void PlayerMovement::PlayerRotateFixer() {
  const Vec3 angles = lerpHandlers[0].SmoothLerp(_lerpHandlerFixStart, _lerpHandlerStart, _lerpHandler_PlayerFixLerpTime, [this] {
    UpdatePhase.Remove(this, &PlayerMovement::PlayerRotateFixer);
    if (!engine::Approximately(_lerpHandlerStart, _lerpHandlerEnd)) UpdatePhase.Append(this, &PlayerMovement::PlayerRotater);
  });
  GetTransform().SetEulerAngles(angles);
}

void PlayerMovement::ClearModifiersEffects() {
  UpdatePhase.Remove(this, &PlayerMovement::PlayerRotater);
  UpdatePhase.Remove(this, &PlayerMovement::PlayerLoopRotater);
  UpdatePhase.Remove(this, &PlayerMovement::PlayerRotateFixer);
  // The head and arm updates of the aiming rig go here too, in this place of the order, once the
  // rig is part of the diver.
  UpdatePhase.Remove(this, &PlayerMovement::SpeedChanger);
}

// Win and fail.

void PlayerMovement::EndPhase(const char* trigger) {
  UpdatePhase.Clear();
  if (engine::Animator* animator = _playerAnimator.Get()) {
    animator->SetBool("GameStarted", false);
    animator->SetTrigger(trigger);
  }
  UpdatePhase.Replace(this, &PlayerMovement::LevelCompleteRotationSetter);
  if (engine::Transform* gun = gunTransform.Get()) gun->Owner().SetActive(false);
}

void PlayerMovement::LevelCompletePhase() { EndPhase("Dance"); }
void PlayerMovement::LevelFailPhase() { EndPhase("Fail"); }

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
  if (engine::LineRenderer* line = targetIndicator.Get()) {
    line->SetPositionCount(2);
    line->SetEnabled(true);
  }
  UpdatePhase.Append(this, &PlayerMovement::ShowTargetIndicator);
}

void PlayerMovement::StopTargetIndicator() {
  if (engine::LineRenderer* line = targetIndicator.Get()) {
    line->SetPositionCount(0);
    line->SetEnabled(false);
  }
  UpdatePhase.Remove(this, &PlayerMovement::ShowTargetIndicator);
}

void PlayerMovement::ShowTargetIndicator() {
  const engine::Transform& muzzle = *shootPos;
  const Vec3 from = muzzle.Position();
  engine::RaycastHit hit;
  const Vec3 end = engine::Physics::Raycast(from, muzzle.Forward(), hit, 40.0f, static_cast<uint32_t>(nonShootableLayer))
                       ? hit.point
                       : from;
  engine::LineRenderer& line = *targetIndicator;
  line.SetPosition(0, muzzle.Position());
  line.SetPosition(1, end);
}

// Arm changes.

void PlayerMovement::SetShootingIndex(int value) {
  _shootingIndex = value;
  if (value != 0 && _playerAnimator) _playerAnimator->SetInteger("ShootingIndex", value);
}

void PlayerMovement::SetArmRotater(float finalWeight, float weightLerpTime, engine::Ref<engine::Transform> targetTransform,
                                   const AnimData& animData) {
  _targetTransform = targetTransform;
  if (targetTransform) oldTarget = targetTransform;
  lerpHandlers[1] = Keltrona::Utility::LerpHandler();
  engine::Animator& animator = *_playerAnimator;
  _oldLayerWeight = animator.GetLayerWeight(1);
  _newLayerWeight = finalWeight;
  _layerWeightLerpTime = weightLerpTime;
  _animationStart_ArmRot = engine::Euler(animData.armStartRot);
  _animationStart_HeadRot = engine::Euler(animData.headStartRot);
  SetShootingIndex(animData.animIndex);
  if (jumpIndex > 0) {
    animator.SetInteger("JumpIndex", jumpIndex);
    animator.SetBool("OnAir", true);
    animator.SetTrigger("Jumping");
  } else if (jumpIndex < 0) {
    animator.SetBool("OnAir", false);
    animator.SetInteger("JumpIndex", -1);
  }
  if (_oldLayerWeight == finalWeight) {
    ArmRotater();
    return;
  }
  UpdatePhase.Remove(this, &PlayerMovement::LayerWeightLerper);
  UpdatePhase.Append(this, &PlayerMovement::LayerWeightLerper);
}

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

void PlayerMovement::ArmRotater() {
  // Pose 0 leaves the arm as the animation has it. Following an aiming pose's target is the aiming
  // rig's work, which joins the diver with the harpoon.
  if (_shootingIndex == 0) return;
}
