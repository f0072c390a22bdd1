#include "engine/camera/virtual_camera.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_extension.h"
#include "engine/camera/follow_body.h"
#include "engine/camera/look_at_aim.h"
#include "engine/camera/target_group.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

// Keys left out of the JSON leave the matching value in the lens as it was on entry.
void ReadLens(const nlohmann::json& json, Lens& out, FieldContext& ctx) {
  if (!json.is_object()) return ctx.Expected("a lens such as {\"fieldOfView\": 60, \"nearClipPlane\": 0.1, \"farClipPlane\": 200}", json);
  for (const auto& [key, value] : json.items()) {
    auto scope = ctx.Enter(key);
    if (key == "fieldOfView") {
      ctx.Read(value, out.fieldOfView);
    } else if (key == "nearClipPlane") {
      ctx.Read(value, out.nearClipPlane);
    } else if (key == "farClipPlane") {
      ctx.Read(value, out.farClipPlane);
    } else {
      ctx.Error("a lens has only \"fieldOfView\", \"nearClipPlane\" and \"farClipPlane\"");
    }
  }
}
nlohmann::json WriteLens(const Lens& lens) {
  return {{"fieldOfView", lens.fieldOfView}, {"nearClipPlane", lens.nearClipPlane}, {"farClipPlane", lens.farClipPlane}};
}

}  // namespace

KELTRONA_REGISTER_VALUE(Lens, ReadLens, WriteLens);

KELTRONA_REGISTER_COMPONENT(VirtualCamera, 0) {
  type.Field("follow", &VirtualCamera::follow);
  type.Field("lookAt", &VirtualCamera::lookAt);
  type.Field("lens", &VirtualCamera::lens);
  type.Field("blendTime", &VirtualCamera::blendTime);
  type.Field("cutWhenLeft", &VirtualCamera::cutWhenLeft);
}

VirtualCamera::~VirtualCamera() {
  // The brain holds cameras by address, so one still listed has to leave before its memory goes.
  if (brain_) brain_->Deactivate(*this);
}

void VirtualCamera::OnEnable() {
  // Clearing this makes the next Evaluate skip damping, so the camera does not glide in from a
  // pose left over from before it was disabled.
  hasPrevious_ = false;
  CameraBrain::Get().Activate(*this);
}

void VirtualCamera::OnDisable() {
  if (brain_) brain_->Deactivate(*this);
}

bool VirtualCamera::IsLive() const { return brain_ && brain_->LiveCamera() == this; }

bool VirtualCamera::TargetPosition(const Ref<Transform>& target, Vec3& out) {
  const Transform* t = target.Get();
  if (!t) return false;
  const TargetGroup* group = t->Owner().GetComponent<TargetGroup>();
  // A disabled or inactive group is ignored, and the transform's own position is used instead.
  out = group && group->IsActiveAndEnabled() ? group->Position() : t->Position();
  return true;
}

void VirtualCamera::RunExtensions(CameraStage stage, float dt) {
  // Looked up on every call rather than cached: extensions come and go with their components, and
  // an object carries only a handful of components.
  for (const auto& c : Owner().Components()) {
    if (auto* extension = dynamic_cast<CameraExtension*>(c.get()); extension && extension->Enabled()) {
      extension->PostStage(stage, state_, dt);
    }
  }
}

void VirtualCamera::Evaluate(float dt) {
  Transform& t = GetTransform();
  FollowBody* body = nullptr;
  LookAtAim* aim = nullptr;
  for (const auto& c : Owner().Components()) {
    if (!c->Enabled()) continue;
    // The first enabled body and the first enabled aim win; further ones on the same object are
    // ignored.
    if (!body) body = dynamic_cast<FollowBody*>(c.get());
    if (!aim) aim = dynamic_cast<LookAtAim*>(c.get());
  }
  // The transform holds the last result, so it is where damping starts from.
  state_.rawPosition = t.Position();
  // Without a body or an aim this pose passes through unchanged unless an extension alters it, so
  // the object can be placed by hand.
  state_.rawOrientation = t.Rotation();
  state_.lens = lens;
  const bool damp = hasPrevious_;

  if (body) body->MutateState(*this, state_, dt, damp);
  RunExtensions(CameraStage::Body, dt);
  // The aim measures its direction from the raw position, so it must follow the body and the
  // body's extensions.
  if (aim) aim->MutateState(*this, state_, dt, damp);
  RunExtensions(CameraStage::Aim, dt);
  RunExtensions(CameraStage::Noise, dt);
  RunExtensions(CameraStage::Finalize, dt);

  // Extensions may leave a quaternion that is not of unit length, which would not be a pure
  // rotation.
  state_.rawOrientation = glm::normalize(state_.rawOrientation);
  t.SetPositionAndRotation(state_.rawPosition, state_.rawOrientation);
  hasPrevious_ = true;
}

}  // namespace engine
