#pragma once
// --camera NAME: makes the named virtual camera live before the first frame, so each camera's
// framing can be looked at (with --screenshot) or played through.

#include <string>

#include "engine/core/scene.h"

namespace app {

// Switches the virtual camera on the object called `name` on and puts it on top of the live stack;
// the brain then cuts to it on the first frame. An unknown name, or a camera inside an inactive
// object, is an error that lists the cameras there are.
void MakeCameraLive(engine::Scene& scene, const std::string& name);

}  // namespace app
