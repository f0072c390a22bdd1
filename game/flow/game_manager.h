#pragma once
// GameManager: owns the four level events, the level counter and the progress record, and holds the
// references the other components reach through it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/camera/follow_body.h"
#include "engine/camera/target_group.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "game/flow/lock_camera_settings.h"
#include "game/flow/singleton.h"
#include "game/save/save_data.h"

class LevelHandler;
class OceanDisabler;
class PlayerMovement;

class GameManager : public Singleton<GameManager> {
 public:
  static constexpr int32_t kFirstLevel = 1;
  static constexpr int32_t kLastLevel = 99999;

  // Level events. A raiser checks that a list is not empty; the manager's own handlers come first.
  engine::EventList OnLevelStart;     // the player pressed start
  engine::EventList OnBetweenLevels;  // the player left the level-complete or level-fail screen
  engine::EventList OnLevelComplete;  // the diver reached the end zone with the goals met
  engine::EventList OnLevelFail;      // the diver reached the end zone with the goals not met

  // Designer-set camera rig: the four virtual cameras (exactly one is active at a time), the target
  // group the underwater camera follows, and the underwater camera's lock extension.
  engine::Ref<engine::SceneObject> playerFollowCam;
  engine::Ref<engine::SceneObject> underwaterFollowcam;
  engine::Ref<engine::SceneObject> shopCam;
  engine::Ref<engine::SceneObject> levelEndCam;
  engine::Ref<engine::TargetGroup> virtualTargetGroup;
  engine::Ref<LockCameraSettings> virtualCameraLockSettings;

  // Found in the creation hook: the level handler on this object, the ocean fader on the main camera.
  engine::Ref<LevelHandler> levelHandler;
  engine::Ref<OceanDisabler> oceanDisabler;

  // What the next camera switch adds to the follow offset of the camera it switches to; set by the
  // camera reset and the trigger zones, not by the designer.
  engine::Vec3 camOffsetValue{0.0f};
  // The ordered points the diver runs along in the current level. The level's path component shares
  // this list rather than copying it; null until the first level is spawned.
  std::shared_ptr<std::vector<engine::Vec3>> pathPositions;
  // The progress record: read at start, rewritten by Save.
  std::shared_ptr<SaveData> saveData = std::make_shared<SaveData>();

  void OnCreate() override;

  // The scene's main camera object (tagged "MainCamera").
  engine::Ref<engine::SceneObject> MainCam() const { return _mainCam; }
  void SetMainCam(engine::Ref<engine::SceneObject> camera) { _mainCam = camera; }
  // The diver's object; the diver registers itself.
  engine::Ref<engine::SceneObject> Player() const { return _player; }
  void SetPlayer(engine::Ref<engine::SceneObject> player) { _player = player; }
  // The diver's movement component; the diver registers itself.
  engine::Ref<PlayerMovement> PlayerScript() const { return _playerScript; }
  void SetPlayerScript(engine::Ref<PlayerMovement> script) { _playerScript = script; }

  // The number of the level being played.
  int32_t LevelCounter() const { return _levelCounter; }
  // Clamped to kFirstLevel..kLastLevel, so the counter neither starts at 0 nor wraps.
  void SetLevelCounter(int32_t value);

  // Camera rig (game_manager_cameras.cpp). Each switches cameras on and off in a fixed order; an
  // unset camera, lock extension or follow component is an error naming the field.
  void SwitchCamToUnderWater();                  // a zone takes the camera under water
  void SwitchCamToPlayer();                      // a zone takes it back to the diver
  void SetUnderwaterCameraRot(engine::Vec3 rot); // Euler degrees for the underwater camera's object
  void SetDefaultUnderwaterCameraSettings();     // depth locked just under the offset, default turn
  void ShopToGameCam();                          // the hat panel closes
  void ResetCameras();                           // between levels: diver-follow live, offsets reset
  void SetLevelCompleteCamera();                 // the level-end camera live
  void SetShopCam();                             // the hat panel opens
  // The two follow components taken in the creation hook.
  engine::FollowBody* PlayerFollowTransposer() const { return _playerFollowTransposer.Get(); }
  engine::FollowBody* UnderwaterTransposer() const { return _underwaterTransposer.Get(); }

  // Fills saveData from the save file, or with the first-start record when there is none.
  void Load();
  // Takes the live progress into saveData and writes it. A write that fails is logged and the
  // progress stays in memory for the next save, so the raise this runs in goes on.
  void Save();

 private:
  // Creation step 5: the follow components of the two follow cameras.
  void TakeFollowComponents();
  // The camera rig's parts, or an error naming the unset field.
  engine::SceneObject& CameraObject(const engine::Ref<engine::SceneObject>& camera, const char* field) const;
  engine::FollowBody& Transposer(const engine::Ref<engine::FollowBody>& body, const char* camera) const;
  LockCameraSettings& LockSettings() const;
  void PlayWaterBubbles() const;
  void TraceLiveCamera() const;

  engine::Ref<engine::FollowBody> _playerFollowTransposer;
  engine::Ref<engine::FollowBody> _underwaterTransposer;
  engine::Ref<engine::SceneObject> _mainCam;
  engine::Ref<engine::SceneObject> _player;
  engine::Ref<PlayerMovement> _playerScript;
  int32_t _levelCounter = kFirstLevel;
};
