/*
 * The camera turns its transform and lens settings into view and projection matrices and maps
 * points between world, viewport (0 to 1) and pixels, with y up. Aspect and pixel size follow the
 * render system's viewport, or a default when there is no system. Main searches the list that
 * Enlist and Delist maintain.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Camera, 0) {
  type.Field("fieldOfView", &Camera::fieldOfView).Above(0).Below(180);
  type.Field("nearClipPlane", &Camera::nearClipPlane).Above(0);
  type.Field("farClipPlane", &Camera::farClipPlane).Above(0);
  type.Check([](const Camera& c, ComponentIssues& issues) {
    // Written as a negation so that a NaN plane, which fails every comparison, is reported too.
    if (!(c.nearClipPlane < c.farClipPlane)) {
      issues.Add("nearClipPlane", "the near plane (" + detail::NumberText(c.nearClipPlane) +
                                      ") must lie before the far plane (" + detail::NumberText(c.farClipPlane) + ")");
    }
  });
}

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  RenderSystem* system = RenderSystem::Find();
  if (!system) return nullptr;
  // With several tagged cameras, the first in list order wins.
  for (Camera* camera : system->cameras) {
    if (camera->Owner().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

Vec2 Camera::PixelSize() const {
  RenderSystem* system = RenderSystem::Find();
  return system ? system->ViewportSize() : RenderSystem::kDefaultViewport;
}

float Camera::Aspect() const {
  const Vec2 size = PixelSize();
  return size.y > 0.0f ? size.x / size.y : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The scale is fixed at one, so a scaled owner does not stretch the view.
  return glm::inverse(TRS(t.Position(), t.Rotation(), Vec3(1.0f)));
}

Mat4 Camera::ProjectionMatrix() const {
  // Settings a designer got wrong still give a finite view rather than a screen of NaNs.
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Keeps the depth range from being empty or reversed: near 10 with far 5 gives far 10.01.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix() * view;
  // Behind the camera w is negative; dividing by its size keeps the point mirrored the usual way.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Clip ratios -1, 0 and 1 become 0, 0.5 and 1. The z returned is the distance along the view
  // axis, not a depth value, and ScreenToWorldPoint takes z in the same sense.
  return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Vec2 size = PixelSize();
  return Vec3(v.x * size.x, v.y * size.y, v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray ray = ScreenPointToRay(Vec2(screen));
  // The ray starts on the near plane; z counts along the view axis from the camera itself.
  const Vec3 forward = GetTransform().Forward();
  const Vec3 eye = GetTransform().Position();
  const float along = glm::dot(ray.direction, forward);
  // Dividing by the cosine turns axis distance into ray length: 60 degrees off axis, along is 0.5
  // and z 10 means 20 units of ray. The floor avoids dividing by zero.
  return eye + ray.direction * (screen.z / (along > 1e-6f ? along : 1e-6f));
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec2 size = PixelSize();
  const Vec2 ndc(screen.x / size.x * 2.0f - 1.0f, screen.y / size.y * 2.0f - 1.0f);
  const Mat4 inverse = glm::inverse(ViewProjection());
  // Depths -1 and 1 are the near and far planes in the range ProjectionMatrix uses.
  Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
  // The inverse projection leaves w other than 1, so each point needs this divide before the two
  // are subtracted.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return Ray{Vec3(nearPoint), glm::normalize(Vec3(farPoint - nearPoint))};
}

void Camera::Enlist(RenderSystem& system) { system.cameras.Add(this); }
void Camera::Delist(RenderSystem& system) { system.cameras.Remove(this); }

}  // namespace engine
