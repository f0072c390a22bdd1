/*
 * Drifts a text upward each frame until it deactivates itself; the target is static, so the first
 * enabled text sets it for the later ones.
 */
#include "game/sea/floating_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(FloatingText, 0) {}

void FloatingText::OnEnable() {
  if (targetPos == engine::Vec3(0.0f)) targetPos = engine::kUp * kRise;
  GetTransform().SetLocalPosition(engine::Vec3(0.0f));
  UpdatePhase.Replace(this, &FloatingText::Drift);
}

void FloatingText::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void FloatingText::Drift() {
  engine::Transform& t = GetTransform();
  t.SetLocalPosition(engine::Lerp(t.LocalPosition(), targetPos, engine::Time::DeltaTime() * kDriftRate));
  // The lerp only nears the target, so with the default 150 the text goes off once above 145.
  if (t.LocalPosition().y > targetPos.y - kTopMargin) Owner().SetActive(false);
}
