/*
 * Finds a virtual camera by its object's name and switches it off and on so that it becomes the
 * newest live one. Both failures, an unknown name and an inactive parent, are thrown as
 * std::invalid_argument. The parent is checked last, so in that case the camera's own switches
 * have already been changed.
 */
#include "app/camera_option.h"

#include <stdexcept>
#include <vector>

#include "engine/camera/virtual_camera.h"

namespace app {

void MakeCameraLive(engine::Scene& scene, const std::string& name) {
  const std::vector<engine::VirtualCamera*> cameras = scene.FindObjectsOfType<engine::VirtualCamera>(true);
  engine::VirtualCamera* chosen = nullptr;
  std::string known;
  for (engine::VirtualCamera* camera : cameras) {
    // The first match wins when names repeat; the loop still runs on to gather every name for the
    // error.
    if (!chosen && camera->Owner().Name() == name) chosen = camera;
    known += (known.empty() ? "" : ", ") + ("'" + camera->Owner().Name() + "'");
  }
  if (!chosen) {
    throw std::invalid_argument("--camera: no virtual camera is called '" + name + "' (" +
                                (known.empty() ? std::string("the scene has none") : "there are " + known) + ")");
  }
  engine::SceneObject& object = chosen->Owner();
  // Off and on again, so a camera that is on already goes to the top of the stack.
  object.SetActive(false);
  chosen->SetEnabled(true);
  object.SetActive(true);
  if (!chosen->IsActiveAndEnabled()) {
    throw std::invalid_argument("--camera: '" + name + "' is inside an inactive object (" + object.Path() + ")");
  }
}

}  // namespace app
