#pragma once
// The game's camera rig in a test scene: the real assets/prefabs/camera_rig.json instantiated, and a
// GameManager whose camera fields point into it as the game scene sets them. Any test that raises
// the level events needs the rig, since the manager's own handlers switch cameras.

#include <string>

#include "engine/core/scene.h"
#include "game/flow/game_manager.h"

namespace testing_support {

// The rig's root ("Camera Rig"), made in the current engine's scene.
engine::SceneObject& MakeCameraRig();

// A GameManager on an object of its own, its creation hook run with the camera fields already set
// from the rig (made when `rig` is null).
GameManager& MakeGameManager(const std::string& name = "GameManager", engine::SceneObject* rig = nullptr);

}  // namespace testing_support
