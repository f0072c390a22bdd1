/*
 * Both motions scale with frame time; growth keeps its progress only in the transform's local
 * scale, which OnEnable resets to zero.
 */
#include "game/ui/ui_motors.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"

namespace Keltrona::UI {

KELTRONA_REGISTER_COMPONENT(UIRotateMotor, 0) { type.Field("rotateVector", &UIRotateMotor::rotateVector); }
KELTRONA_REGISTER_COMPONENT(UIScaleMotor, 0) {}

void UIRotateMotor::OnFrame() { GetTransform().Rotate(rotateVector * engine::Time::DeltaTime()); }

void UIScaleMotor::OnEnable() { GetTransform().SetLocalScale(engine::Vec3(0.0f)); }

void UIScaleMotor::OnFrame() {
  engine::Transform& t = GetTransform();
  // At 0.02 s a frame the factor is 0.1, so the scale goes 0, 0.1, 0.19.
  t.SetLocalScale(engine::Lerp(t.LocalScale(), engine::Vec3(1.0f), kGrow * engine::Time::DeltaTime()));
}

}  // namespace Keltrona::UI
