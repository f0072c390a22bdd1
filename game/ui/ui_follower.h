#pragma once
// UIFollower: flies its own widget across the canvas to a target widget, covering 4 x frame time of
// the remaining way each frame, then hides itself and fires its callback. It is meant to be a direct
// child of the canvas, so its local position and the canvas points share one space.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/operation_binding.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Keltrona {

class UIFollower : public engine::Component {
 public:
  static constexpr float kPull = 4.0f;
  static constexpr float kArrival = 15.0f;

  engine::Ref<engine::RectTransform> Target;
  engine::Ref<engine::Camera> mainCam;
  engine::Ref<engine::RectTransform> mainCanvas;  // the canvas's rectangle
  engine::Vec3 targetPos{0.0f};
  std::vector<engine::OperationBinding> Callback;

  void OnFirstFrame() override;
  void OnFrame() override;
};

// The canvas point of a world position: widgets of the canvas are read in the canvas's own space,
// anything else through the camera. mainCanvas must carry a Canvas.
engine::Vec3 CanvasPointOf(const engine::Vec3& world, bool onCanvas, const engine::Camera* camera,
                           const engine::RectTransform& canvasRect);

}  // namespace Keltrona
