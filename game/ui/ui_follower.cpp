/*
 * Moves a widget towards a canvas point taken once on the first frame, then hides it and runs its
 * callbacks. Both ends go through CanvasPointOf, so they are compared in the same space.
 */
#include "game/ui/ui_follower.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/canvas.h"

namespace Keltrona {

KELTRONA_REGISTER_COMPONENT(UIFollower, 0) {
  type.Field("Target", &UIFollower::Target);
  type.Field("mainCam", &UIFollower::mainCam);
  type.Field("mainCanvas", &UIFollower::mainCanvas);
  type.Field("Callback", &UIFollower::Callback);
}

engine::Vec3 CanvasPointOf(const engine::Vec3& world, bool onCanvas, const engine::Camera* camera,
                           const engine::RectTransform& canvasRect) {
  const engine::Canvas* canvas = canvasRect.GetComponent<engine::Canvas>();
  if (!canvas) throw std::runtime_error(canvasRect.Owner().Path() + ": mainCanvas must be a canvas's rectangle");
  // UIFollower passes true for onCanvas, so its camera is never consulted.
  if (onCanvas || !camera) return engine::Vec3(canvas->WorldToCanvas(world), 0.0f);
  return engine::WorldToCanvasPoint(*camera, *canvas, world);
}

// The target is read once; if it moves later, the flight still ends at the old point.
void UIFollower::OnFirstFrame() {
  targetPos = CanvasPointOf(Target->GetTransform().Position(), true, mainCam.Get(), *mainCanvas);
}

void UIFollower::OnFrame() {
  const engine::Vec3 p = CanvasPointOf(GetTransform().Position(), true, mainCam.Get(), *mainCanvas);
  // At 0.05 s per frame the factor is 0.2, so 300 units of distance become 240.
  GetTransform().SetLocalPosition(engine::Lerp(p, targetPos, kPull * engine::Time::DeltaTime()));
  if (glm::distance(targetPos, p) > kArrival) return;
  // Hidden before the callbacks run, so they find the widget already inactive.
  Owner().SetActive(false);
  for (const engine::OperationBinding& binding : Callback) {
    if (binding.IsSet()) binding.Invoke();
  }
}

}  // namespace Keltrona
