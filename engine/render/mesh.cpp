/*
 * Collects flat-shaded triangles, then derives the bounds and outline normals from them. Finish
 * makes two passes: the first gathers the distinct face normals at each corner position, the
 * second writes their normalised sum to every vertex there. Its results are a snapshot, so it has
 * to run again after more triangles are added.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

struct CornerKey {
  int64_t x, y, z;
  bool operator==(const CornerKey&) const = default;
};
struct CornerHash {
  size_t operator()(const CornerKey& k) const {
    return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};
CornerKey KeyOf(const Vec3& p) {
  // Corners closer than a tenth of a millimetre are the same corner.
  constexpr float kGrid = 1e4f;
  // Whole grid cells compare and hash exactly, as floats would not: x of 0.12341 and 0.12344 both
  // become 1234.
  return {std::llround(p.x * kGrid), std::llround(p.y * kGrid), std::llround(p.z * kGrid)};
}

}  // namespace

void Mesh::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // The length is twice the triangle's area; leaving here keeps the division below away from zero.
  if (len < 1e-12f) return;
  n /= len;
  // Swapping b and c reverses the winding to match -n. Corners (0,0,0), (1,0,0), (0,1,0) give n =
  // (0,0,1); with outward (0,0,-1) they are stored as a, c, b.
  if (glm::dot(n, outward) < 0.0f) {
    vertices.push_back({a, -n, -n});
    vertices.push_back({c, -n, -n});
    vertices.push_back({b, -n, -n});
  } else {
    vertices.push_back({a, n, n});
    vertices.push_back({b, n, n});
    vertices.push_back({c, n, n});
  }
}

void Mesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
  // The split runs along a-c, so the corners must be given in order around the edge.
  AddTriangle(a, b, c, outward);
  AddTriangle(a, c, d, outward);
}

void Mesh::Finish() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0.0f);
    return;
  }
  boundsMin = boundsMax = vertices.front().position;
  // Each face counts once at a corner, however many of its triangles meet there.
  std::unordered_map<CornerKey, std::vector<Vec3>, CornerHash> faces;
  faces.reserve(vertices.size());
  for (const MeshVertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
    std::vector<Vec3>& normals = faces[KeyOf(v.position)];
    bool known = false;
    for (const Vec3& n : normals) known = known || glm::dot(n, v.normal) > 0.9999f;
    if (!known) normals.push_back(v.normal);
  }
  for (MeshVertex& v : vertices) {
    Vec3 s(0.0f);
    for (const Vec3& n : faces[KeyOf(v.position)]) s += n;
    const float len = glm::length(s);
    // Opposite faces can cancel to a zero sum, which has no direction, so the face's own normal
    // stands in.
    v.outlineNormal = len > 1e-6f ? s / len : v.normal;
  }
}

}  // namespace engine
