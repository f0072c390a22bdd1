#pragma once
// MoveModifier: a trigger zone along a level's path. When the diver enters it, it applies once the
// effects its flags choose, in a fixed order: shooting allowed or not, the earlier zones' effects
// cleared, the time scale, the diver's speed and heading, the cameras, the diver's arm, the ocean
// surface. The end zone instead completes or fails the level by its goals.
//
// Its first child is its aim target, which it can sweep along a line while the diver's arm follows.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "game/diver/anim_data.h"

class Bird;
class Diamond;
class Fish;
class Shark;

class MoveModifier final : public engine::Component {
 public:
  bool isEndModifier = false;
  bool clearOtherModifiersEffects = false;
  bool changeAttackPhase = false;
  bool canAttack = false;
  bool isTimeScaleChanger = false;
  float timeScale = 0.0f;
  float lerpTime = 0.0f;
  bool changeSpeed = false;
  float playerMoveSpeed = 0.0f;
  float speedLerpTime = 0.0f;
  bool changeRotation = false;
  bool isLoopRotation = false;
  engine::Vec3 rotVector{0.0f};
  float rotSpeed = 0.0f;
  engine::Vec3 startRotVector{0.0f};
  engine::Vec3 endRotVector{0.0f};
  float rotLerpTime = 0.0f;
  float rotFixLerpTime = 0.0f;
  bool armRotation = false;
  float layerFinalWeight = 0.0f;
  float layerWeightLerpTime = 0.0f;
  engine::Asset<AnimData> animationData;
  bool hasTargetTransform = false;
  float targetTransformMoveSpeed = 0.0f;
  engine::Vec3 targetStartPos{0.0f};
  engine::Vec3 targetEndPos{0.0f};
  int jumpIndex = 0;
  // The designer's choices for layerFinalWeight and jumpIndex.
  static constexpr std::array<float, 2> dropDownValuesForWeight{0.0f, 1.0f};
  static constexpr std::array<int, 3> jumpIndexes{-1, 0, 1};
  bool changeCamera = false;
  bool moveCamToPlayer = false;
  bool isDefaultRotationAndLock = false;
  bool addOffset = false;
  engine::Vec3 offsetValue{0.0f};
  engine::Vec3 underwaterCameraRotation{0.0f};
  bool Lock_X = false;
  float locked_X_Value = 0.0f;
  bool Lock_Y = false;
  float locked_Y_Value = 0.0f;
  bool Lock_Z = false;
  float locked_Z_Value = 0.0f;
  bool changeOcean = false;
  bool showOcean = false;
  float oceanLerpTime = 0.0f;

  // The sea life this zone releases, filled by the sea life itself when the level is spawned (the
  // zone is created first, so these start empty for every level instance). A sharing-safe add keeps
  // each entry once, whoever lists it (the item itself or a bird that carries it).
  std::vector<engine::Ref<Shark>> sharks;
  std::vector<engine::Ref<Fish>> fishes;
  std::vector<engine::Ref<Bird>> birds;
  std::vector<engine::Ref<Diamond>> diamonds;
  void AddShark(Shark& shark);
  void AddFish(Fish& fish);
  void AddBird(Bird& bird);
  void AddDiamond(Diamond& diamond);

  // Every object whose highlight a zone switched on since the list was last renewed.
  static std::vector<engine::Ref<engine::SceneObject>> activeOutlineObjects;

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnFrame() override;

  bool IsTriggered() const { return _isTriggered; }
  // The aim target (the first child), or null when the zone has none or it is gone.
  engine::Transform* TargetTransform() const { return targetTransform.Get(); }

  void StartTargetTransformMovement();
  void TargetTransformMover();
  static void DisableOutlines();

 private:
  void ApplyEffects();
  void ReleaseSeaLife();
  void EndLevel();

  bool _isTriggered = false;
  engine::Ref<engine::Transform> targetTransform;
  engine::EventList UpdatePhase;
};
