#pragma once
// Camera: a perspective view of the scene. The main camera is the enabled camera on an active object
// tagged "MainCamera". Its aspect follows the viewport (the window's drawable size, or 540 x 960
// headless). Screen points are viewport pixels from the bottom-left corner; their z is the distance
// in world units in front of the camera.

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_component.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public RenderComponent {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees (1..179 are used)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  // The main camera of the current engine, or null.
  static Camera* Main();

  // Viewport.
  Vec2 PixelSize() const;  // viewport size in pixels
  float Aspect() const;    // width over height

  // Matrices: view (world to camera space, left-handed) and projection (camera to GL clip space).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Conversions.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;  // x, y in 0..1
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;   // z: distance in front of the camera
  Ray ScreenPointToRay(const Vec2& screen) const;

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
