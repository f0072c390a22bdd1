#pragma once
// LineRenderer: a polyline drawn as a flat strip that always faces the camera. Points are in world
// space, or in the object's local space when useWorldSpace is false. Enabled is the component's flag.

#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_component.h"

namespace engine {

class LineRenderer final : public RenderComponent {
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;  // world units
  Color color = Color::White();
  bool useWorldSpace = true;
  bool onTop = false;  // drawn after the scene without a depth test: a mark nothing in front may hide

  int PositionCount() const { return static_cast<int>(positions.size()); }
  // Keeps the first points; new ones start at the origin. Negative counts are an error.
  void SetPositionCount(int count);
  // Out-of-range indices are an error (std::out_of_range).
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, const Vec3& position);
  void SetPositions(std::span<const Vec3> points);
  // A point in world space, whichever space the line keeps its points in.
  Vec3 WorldPosition(int index) const;

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
