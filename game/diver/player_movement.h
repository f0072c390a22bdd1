#pragma once
// PlayerMovement: the diver. It runs the level's path point by point, changes speed and heading
// smoothly when a zone asks, fires the jump and landing animations, and dances or fails in place at
// the level's end. It has no state variable: what it does in a frame is the content of UpdatePhase,
// and every phase change is an edit of that list.
//
// Its shooting half: while a zone allows it, an aim line shows where the gun points; the shoot button
// fires one harpoon at a time on the rope, which brings it back with whatever it caught; zones move
// the arm layer and set the aiming pose, and the rig turns the shoulder and head after the zone's
// aim target.

#include <array>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "game/diver/anim_data.h"
#include "game/diver/bone_handler.h"
#include "game/utility/lerp_handler.h"

class CollecterBasket;
class GrappleEffect;
class Harpoon;
class MoveModifier;
namespace engine {
class LineRenderer;
class MeshFilter;
class ParticleSystem;
}  // namespace engine

class PlayerMovement final : public engine::Component {
 public:
  static constexpr float kStartSpeed = 3.0f;
  static constexpr float kReachDistance = 0.001f;
  inline static const engine::Vec3 kStartPosition{0.0f, 1.0f, -10.0f};

  // Slot 0: heading turns; slot 1: the arm layer's weight; slot 2: speed. A new change starts on a
  // fresh handler in its slot.
  std::array<Keltrona::Utility::LerpHandler, 3> lerpHandlers;

  float MoveSpeed = kStartSpeed;  // world units per second of scaled time; 3 at every level start

  // Designer data.
  engine::Ref<GrappleEffect> grappleEffect;        // the rope
  engine::Ref<engine::Transform> shootPos;         // the muzzle; its children carry the puff emitters
  engine::Ref<engine::MeshFilter> _hatMesh;        // the hat the diver wears
  engine::Ref<engine::Transform> gunTransform;     // hidden at level end, shown at reset
  engine::Ref<engine::Transform> harpoonTransform; // the harpoon tip
  engine::Ref<engine::Transform> fishCatcher;      // where a catch rides back on the harpoon
  int nonShootableLayer = 0;                        // layer mask the aim line stops at
  int shootAbleLayer = 0;                           // layer mask (not read by any logic)
  int allShotableLayers = 0;                        // layer mask of the harpoon's hit test
  engine::Ref<Harpoon> harpoonScript;               // found at reset on the harpoon object

  int jumpIndex = 0;  // from the last clearing zone: above 0 jump, below 0 landing, 0 none
  engine::Ref<engine::Transform> oldTarget;  // the last aim target given; never cleared
  engine::EventList UpdatePhase;
  engine::EventList OnShootingPhaseBegin;  // for listeners of the shooting phase; never raised here
  engine::EventList OnShootingPhaseEnd;
  // For the game's presentation (game/feedback), raised after the diver's own work is done: a
  // harpoon has left the gun; the rope is back with nothing on it.
  engine::EventList OnShot;
  engine::EventList OnEmptyReturn;
  engine::Ref<MoveModifier> moveModifier;  // the current zone; absent after a reset
  engine::Ref<engine::LineRenderer> targetIndicator;  // the aim line, on the diver's own object

  void OnFrame() override;
  void OnFirstFrame() override;

  // Level cycle.
  void PlayerResetFunction();
  void LevelCompletePhase();
  void LevelFailPhase();
  void ResetAnimator();
  // Places the diver at (0, value + 1, -10); the value is not kept.
  void SetPlayerStart_Y_Offset(float value);

  // Speed and heading changes asked for by zones.
  void SetSpeedChange(float targetSpeed, float lerpTime);
  void SetRotVector(bool isLoop, engine::Vec3 rotVector, float rotSpeed, engine::Vec3 startRot, engine::Vec3 endRot,
                    float rotLerpSpeed, float rotFixLerpSpeed);
  void ClearModifiersEffects();

  // The diver that the game manager holds, or null; Require makes a missing one an error naming
  // who needed it.
  static PlayerMovement* Current();
  static PlayerMovement& Require(const char* who);

  // The shot. Shoot is the shoot button's: it fires while the level runs, shooting is allowed and
  // no harpoon is out.
  void Shoot();
  void ShootHook();
  // Turns the rope round (the tip arrived, a catch, an obstacle); only while the harpoon flies out.
  void PullBack();
  // The rope is back: the harpoon on the gun again, the catch handed to the basket.
  void RemoveHarpoonFromLine();
  void PlayWeaponPuffEffect();

  // Arm changes asked for by zones: the arm layer's weight, the aiming pose and the jump and
  // landing parameters.
  void SetArmRotater(float finalWeight, float weightLerpTime, engine::Ref<engine::Transform> targetTransform,
                     const AnimData& animData);

  // Per-frame entries of UpdatePhase.
  void PlayerMover();
  void SpeedChanger();
  void PlayerLoopRotater();
  void PlayerRotater();
  void PlayerRotateFixer();
  void LevelCompleteRotationSetter();
  void ShowTargetIndicator();
  void LayerWeightLerper();
  void SetHarpoonToLine();
  void PullHarpoonWithLine();
  void CalculateHeadAndArmRotations();
  void CalculateDefaultHeadAndArmRotations();

  // Aim line.
  void StartTargetIndicator();
  void StopTargetIndicator();

  bool CanAttack() const { return _canAttack; }
  void SetCanAttack(bool value);
  int ShootingIndex() const { return _shootingIndex; }
  void SetShootingIndex(int value);
  int PointIndexer() const { return _pointIndexer; }
  engine::Animator* PlayerAnimator() const { return _playerAnimator.Get(); }
  const std::vector<engine::Ref<engine::ParticleSystem>>& WeaponPuffEffect() const { return _weaponPuffEffect; }
  bool IsHarpoonOnAir() const { return _isHarpoonOnAir; }
  // The harpoon flies out (fired, not yet turned round).
  bool IsHarpoonOutward() const { return _harpoonOutward; }
  BoneHandler* PlayerBoneHandler() const { return _playerBoneHandler.Get(); }
  engine::Transform* TargetTransform() const { return _targetTransform.Get(); }

  // --- What the catches need of the diver (the sea-life work) ---
  // The basket on the diver's back, found at the reset among the diver's active descendants.
  CollecterBasket* Basket() const;
  void SetBasket(CollecterBasket* basket);
  // --- end of the catches' part ---

 private:
  void EndPhase(const char* trigger);
  void ArmRotater();
  // The rig's fix rotations toward the aim target, from where the bones are now.
  void AimRigAtTarget(BoneHandler& rig, const engine::Transform& target);
  BoneHandler& Rig() const;
  // Ends a shot at once (level reset): rope idle and hidden, harpoon on the gun, nothing hit.
  void EndShotNow();
  void PutHarpoonOnGun();

  engine::Vec3 _lerpHandlerStart{0.0f};
  engine::Vec3 _lerpHandlerEnd{0.0f};
  engine::Vec3 _lerpHandlerFixStart{0.0f};
  float _lerpHandler_PlayerLerpTime = 0.0f;
  float _lerpHandler_PlayerFixLerpTime = 0.0f;
  float _lerpHandlerSpeedStart = 0.0f;
  float _lerpHandlerTargetSpeed = 0.0f;
  float _lerpHandlerSpeedLerpTime = 0.0f;
  float _oldLayerWeight = 0.0f;
  float _newLayerWeight = 0.0f;
  float _layerWeightLerpTime = 0.0f;
  engine::Quat _animationStart_ArmRot{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat _animationStart_HeadRot{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<BoneHandler> _playerBoneHandler;
  bool _isHarpoonOnAir = false;
  bool _harpoonOutward = false;
  engine::Ref<engine::Animator> _playerAnimator;
  int _shootingIndex = 0;
  engine::Vec3 _rotVector{0.0f};
  float _rotSpeed = 0.0f;
  engine::Ref<engine::Transform> _targetTransform;
  int _pointIndexer = 0;
  bool _canAttack = false;
  // Built at the first reset from the muzzle's children; a child without an emitter is left out.
  std::vector<engine::Ref<engine::ParticleSystem>> _weaponPuffEffect;
  bool _weaponPuffEffectMade = false;
  engine::Ref<CollecterBasket> _basket;  // the catches' part
};
