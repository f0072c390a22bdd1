// GameManager's camera rig: the switches between the four virtual cameras, the follow offsets that
// the trigger zones move, the underwater camera's lock and turn, and the bubbles at the surface.

#include <stdexcept>
#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/transform.h"
#include "game/flow/game_manager.h"
#include "game/flow/particle_manager.h"
#include "game/services/trace.h"

namespace {

// The camera crosses the water surface below this height.
constexpr float kBubblesBelowY = 0.5f;
// ResetCameras assigns this offset rather than adding it, which discards whatever the switches
// have accumulated: two dives with camOffsetValue.y at -2 take y from -1 to -5, and the reset
// brings it back to -1.
const engine::Vec3 kUnderwaterResetOffset{10.0f, -1.0f, 0.0f};
const engine::Vec3 kDefaultUnderwaterRotation{10.0f, -90.0f, 0.0f};

}  // namespace

// Looks each FollowBody up once and keeps it, so this must run before any switch that moves an
// offset. A camera that is unset here leaves an empty reference, and Transposer throws when that
// reference is first needed.
void GameManager::TakeFollowComponents() {
  // An unset camera is left for the operations to name when they need it (keltrona check refuses
  // a game scene without it); a camera set without a follow component cannot work at all.
  auto take = [this](const engine::Ref<engine::SceneObject>& camera, const char* field) {
    engine::SceneObject* object = camera.Get();
    if (!object) return engine::Ref<engine::FollowBody>();
    engine::FollowBody* body = object->GetComponent<engine::FollowBody>();
    if (!body) {
      throw std::runtime_error("GameManager on " + Owner().Path() + ": the camera " + object->Path() + " (" + field +
                               ") has no FollowBody");
    }
    return engine::Ref<engine::FollowBody>(body);
  };
  _playerFollowTransposer = take(playerFollowCam, "playerFollowCam");
  _underwaterTransposer = take(underwaterFollowcam, "underwaterFollowcam");
}

engine::SceneObject& GameManager::CameraObject(const engine::Ref<engine::SceneObject>& camera, const char* field) const {
  if (engine::SceneObject* object = camera.Get()) return *object;
  throw std::runtime_error("GameManager on " + Owner().Path() + ": " + field + " is not set");
}

// Setting a camera field after creation does not fill the reference, because nothing here looks
// the component up again.
engine::FollowBody& GameManager::Transposer(const engine::Ref<engine::FollowBody>& body, const char* camera) const {
  if (engine::FollowBody* b = body.Get()) return *b;
  throw std::runtime_error("GameManager on " + Owner().Path() + ": no follow component of " + camera +
                           " (the camera was not set when the manager was created, or it has gone)");
}

LockCameraSettings& GameManager::LockSettings() const {
  if (LockCameraSettings* lock = virtualCameraLockSettings.Get()) return *lock;
  throw std::runtime_error("GameManager on " + Owner().Path() + ": virtualCameraLockSettings is not set");
}

void GameManager::PlayWaterBubbles() const {
  ParticleManager* particles = ParticleManager::instance.Get();
  if (!particles) throw std::runtime_error("the water bubbles need a ParticleManager in the scene");
  particles->PlayWaterBooblesEffect();
}

// Touches only the two follow cameras, so the shop and level-end cameras must already be off for
// one camera to remain active. Callers set camOffsetValue and the lock depth beforehand, since
// both are read here.
void GameManager::SwitchCamToUnderWater() {
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(false);
  engine::FollowBody& underwater = Transposer(_underwaterTransposer, "underwaterFollowcam");
  // Added to the present offset, not assigned, so repeated switches build on each other. It is
  // done while the camera is still off, so the camera goes live with its new offset.
  underwater.followOffset += camOffsetValue;
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(true);
  // Tests the depth the camera is heading for, as the main camera may still be above the surface.
  // A lock height of -2 plays the bubbles, 0.5 exactly does not. The number is read whether or not
  // LockCamera_Y is on.
  if (LockSettings().m_YPosition < kBubblesBelowY) PlayWaterBubbles();
}

void GameManager::SwitchCamToPlayer() {
  // On the way up the main camera's real height decides, and it has to be read before the switch
  // below gives it another camera to follow.
  if (CameraObject(_mainCam, "the main camera (an object tagged MainCamera)").GetTransform().Position().y < kBubblesBelowY) {
    PlayWaterBubbles();
  }
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(false);
  engine::FollowBody& follow = Transposer(_playerFollowTransposer, "playerFollowCam");
  follow.followOffset += camOffsetValue;
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(true);
}

void GameManager::SetUnderwaterCameraRot(engine::Vec3 rot) {
  CameraObject(underwaterFollowcam, "underwaterFollowcam").GetTransform().SetEulerAngles(rot);
}

// Uses the current camOffsetValue, so set that first; a later change to it does not move the lock.
// Only y is held, which leaves x and z free to follow the diver.
void GameManager::SetDefaultUnderwaterCameraSettings() {
  LockCameraSettings& lock = LockSettings();
  lock.LockCamera_X = false;
  lock.LockCamera_Z = false;
  lock.LockCamera_Y = true;
  // An offset y of -3 locks the camera at -2.9.
  lock.m_YPosition = camOffsetValue.y + 0.1f;
  SetUnderwaterCameraRot(kDefaultUnderwaterRotation);
}

// Goes back to the diver without touching any offset, unlike ResetCameras, so opening and closing
// the shop does not shift the view. The other cameras go off before the diver's comes on, so two
// are never active together.
void GameManager::ShopToGameCam() {
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(false);
  CameraObject(levelEndCam, "levelEndCam").SetActive(false);
  CameraObject(shopCam, "shopCam").SetActive(false);
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(true);
}

void GameManager::ResetCameras() {
  // With this at zero, the next switch adds nothing unless a zone has set a new value by then.
  camOffsetValue = engine::Vec3(0.0f);
  Transposer(_underwaterTransposer, "underwaterFollowcam").followOffset = kUnderwaterResetOffset;
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(false);
  CameraObject(levelEndCam, "levelEndCam").SetActive(false);
  CameraObject(shopCam, "shopCam").SetActive(false);
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(true);
}

void GameManager::SetLevelCompleteCamera() {
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(false);
  CameraObject(shopCam, "shopCam").SetActive(false);
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(false);
  CameraObject(levelEndCam, "levelEndCam").SetActive(true);
}

void GameManager::SetShopCam() {
  CameraObject(underwaterFollowcam, "underwaterFollowcam").SetActive(false);
  CameraObject(levelEndCam, "levelEndCam").SetActive(false);
  CameraObject(playerFollowCam, "playerFollowCam").SetActive(false);
  CameraObject(shopCam, "shopCam").SetActive(true);
}

void GameManager::TraceLiveCamera() const {
  if (!game::Trace::On()) return;
  const engine::CameraBrain* brain = engine::CameraBrain::Find();
  // No brain in the scene and a brain without a live camera both end up as a null name in the
  // trace, so tracing never throws for lack of a camera.
  const engine::VirtualCamera* live = brain ? brain->LiveCamera() : nullptr;
  game::Trace::Event("camera", {{"live", live ? nlohmann::json(live->Owner().Name()) : nlohmann::json(nullptr)}});
}
