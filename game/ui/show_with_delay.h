#pragma once
// ShowWithDelay: designer data naming an object and a delay. The delayed showing itself is the
// screen manager's routine; nothing reads this component.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class ShowWithDelay : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> showItem;
  float delay = 0.0f;  // seconds
};
