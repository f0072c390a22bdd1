/*
 * Instantiates the camera rig prefab and wires a GameManager to the rig's parts, found by path.
 * Both functions build into the current engine's scene, so an engine must exist before either is
 * called.
 */
#include "tests/support/game_rig.h"

#include <stdexcept>

#include "engine/camera/target_group.h"
#include "engine/core/engine.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "tests/support/harness.h"

namespace testing_support {

engine::SceneObject& MakeCameraRig() {
  engine::AssetLibrary library(SourcePath("assets"), "assets");
  return engine::Instantiate(library.Load<engine::Prefab>("prefabs/camera_rig.json"));
}

GameManager& MakeGameManager(const std::string& name, engine::SceneObject* rig) {
  // Each call without a rig makes a new one, so two managers made this way do not share cameras.
  if (!rig) rig = &MakeCameraRig();
  auto part = [rig](const char* path) -> engine::SceneObject& {
    engine::Transform* t = rig->GetTransform().Find(path);
    // A part renamed or removed in the prefab fails here with its path in the message, not later
    // as a null dereference.
    if (!t) throw std::logic_error(std::string("the camera rig has no ") + path);
    return t->Owner();
  };
  engine::SceneObject& object = engine::Engine::Current().GetScene().CreateObject(name);
  // Inactive while the fields are set, so the creation hook sees them as it does in a scene file.
  object.SetActive(false);
  GameManager& gm = object.AddComponent<GameManager>();
  gm.playerFollowCam = &part("Player Follow Cam");
  gm.underwaterFollowcam = &part("Underwater Cam");
  gm.shopCam = &part("Shop Cam");
  gm.levelEndCam = &part("Level End Cam");
  gm.virtualTargetGroup = part("Target Group").GetComponent<engine::TargetGroup>();
  gm.virtualCameraLockSettings = part("Underwater Cam").GetComponent<LockCameraSettings>();
  object.SetActive(true);
  return gm;
}

}  // namespace testing_support
