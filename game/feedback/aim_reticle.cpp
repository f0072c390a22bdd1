#include "game/feedback/aim_reticle.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"

KELTRONA_REGISTER_COMPONENT(AimReticle, 0) {
  type.Field("ring", &AimReticle::ring);
  type.Field("radius", &AimReticle::radius);
  type.Field("restDistance", &AimReticle::restDistance);
  type.Field("lift", &AimReticle::lift);
  type.Field("segments", &AimReticle::segments);
  type.Field("idleColor", &AimReticle::idleColor);
  type.Field("onTargetColor", &AimReticle::onTargetColor);
}

void AimReticle::OnCreate() {
  if (!ring) throw std::runtime_error(Owner().Path() + ": AimReticle needs its ring (a LineRenderer)");
  if (segments < 3) throw std::runtime_error(Owner().Path() + ": AimReticle's segments must be 3 or more");
  // One extra point closes the circle; sized once, so drawing allocates nothing.
  ring->SetPositionCount(segments + 1);
  Hide();
}

void AimReticle::Hide() {
  if (_shown || ring->Enabled()) ring->SetEnabled(false);
  _shown = false;
  _onTarget = false;
}

void AimReticle::OnFrame() {
  const PlayerMovement* diver = PlayerMovement::Current();
  const engine::LineRenderer* aim = diver ? diver->targetIndicator.Get() : nullptr;
  const engine::Transform* muzzle = diver ? diver->shootPos.Get() : nullptr;
  if (!aim || !muzzle || !aim->Enabled() || aim->PositionCount() < 2 || !diver->CanAttack()) {
    Hide();
    return;
  }
  const engine::Vec3 from = muzzle->Position();
  const engine::Vec3 forward = muzzle->Forward();
  engine::Vec3 centre;
  if (const auto catchable = CatchableInLine(*diver)) {
    centre = *catchable;
    _onTarget = true;
  } else {
    // A line that runs its whole reach met nothing: the ring marks where the shot would end.
    const float floor = glm::distance(aim->GetPosition(0), aim->GetPosition(1));
    const bool open = floor >= kShotReach * 0.999f;
    centre = open ? aim->GetPosition(1) : from + forward * (floor > 0.0f ? std::min(floor, restDistance) : restDistance);
    _onTarget = false;
  }
  // The ring faces the camera, so it reads as a circle from wherever the rig looks.
  engine::Vec3 right(1.0f, 0.0f, 0.0f);
  engine::Vec3 up(0.0f, 1.0f, 0.0f);
  if (const engine::Camera* camera = engine::Camera::Main()) {
    const engine::Transform& eye = camera->GetTransform();
    right = eye.Right();
    up = eye.Up();
    const engine::Vec3 toEye = eye.Position() - centre;
    const float away = glm::length(toEye);
    if (away > lift * 2.0f) centre += toEye * (lift / away);
  }
  engine::LineRenderer& line = *ring;
  for (int i = 0; i <= segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    line.SetPosition(i, centre + (right * std::cos(a) + up * std::sin(a)) * radius);
  }
  line.color = _onTarget ? onTargetColor : idleColor;
  if (!line.Enabled()) line.SetEnabled(true);
  _shown = true;
}
