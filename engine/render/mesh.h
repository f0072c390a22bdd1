#pragma once
// Mesh: flat-shaded triangles, three vertices of their own each, so every face shows its facet.
// Each vertex also carries the smoothed normal of its corner (the average over all faces meeting
// there), which the outline pass pushes the hull out along without opening cracks at the edges.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};         // the face's normal
  Vec3 outlineNormal{0.0f, 1.0f, 0.0f};  // the corner's smoothed normal
  Color color = Color::White();          // multiplies the renderer's colour (parts of a composite mesh)
};

struct Mesh {
  std::vector<MeshVertex> vertices;  // every three make a triangle; cross(b - a, c - a) points out of its front
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};

  size_t TriangleCount() const { return vertices.size() / 3; }
  Vec3 BoundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
  float BoundsRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }

  // Building: a triangle whose front faces the side that outward points to (its corner order is
  // swapped when needed); degenerate triangles are dropped.
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward);
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward);
  // Computes the bounds and the smoothed corner normals once the triangles are in.
  void Finish();
};

}  // namespace engine
