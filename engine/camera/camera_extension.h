#pragma once
// CameraExtension: the base of components that adjust a virtual camera's result. Attached to the
// camera's object, each enabled extension gets PostStage after every stage of the pipeline (body,
// aim, noise, final), in the order the extensions were attached, with the state as that stage left
// it and the frame's scaled seconds.

#include "engine/camera/camera_state.h"
#include "engine/core/component.h"

namespace engine {

class CameraExtension : public Component {
 public:
  virtual void PostStage(CameraStage stage, CameraState& state, float deltaTime) = 0;
};

}  // namespace engine
