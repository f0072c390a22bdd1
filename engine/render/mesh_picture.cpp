/*
 * Draws a mesh in software. Vertices are turned into view space and fitted to a square three times
 * finer than the picture, each run of three becomes a flat-shaded triangle tested against a depth
 * buffer, and blocks of samples are averaged into the RGBA bytes of a Sprite.
 */
#include "engine/render/mesh_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

constexpr int kSupersample = 3;

// Twice the signed area of triangle a, b, p; the sign tells on which side of the line from a to b
// the point lies.
float Edge(const Vec2& a, const Vec2& b, const Vec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

std::shared_ptr<Sprite> RenderMeshPicture(const Mesh& mesh, const MeshPictureOptions& options, std::string name) {
  if (mesh.vertices.size() < 3) throw std::invalid_argument("picture '" + name + "': the mesh has no triangles");
  if (options.size < 8 || options.size > 1024) throw std::invalid_argument("picture '" + name + "': size must be 8 to 1024 pixels");

  // View space: x right, y up, z away from the viewer.
  const Quat view = glm::angleAxis(glm::radians(-options.pitchDegrees), Vec3(1, 0, 0)) *
                    glm::angleAxis(glm::radians(options.yawDegrees), Vec3(0, 1, 0));
  std::vector<Vec3> points(mesh.vertices.size());
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (size_t i = 0; i < points.size(); ++i) {
    points[i] = view * mesh.vertices[i].position;
    lo = glm::min(lo, points[i]);
    hi = glm::max(hi, points[i]);
  }
  const int n = options.size * kSupersample;
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  // Fits the larger side between the margins: size 160 gives n = 480, and a margin of 0.08 leaves
  // 0.84 * 480 = 403.2 samples for it. A mesh with no extent would divide by zero, hence the 1.
  const float scale = extent > 0.0f ? (1.0f - 2.0f * options.margin) * static_cast<float>(n) / extent : 1.0f;
  const Vec2 middle((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
  auto toPixel = [&](const Vec3& p) {
    // Image rows run from the top.
    return Vec2((p.x - middle.x) * scale + static_cast<float>(n) * 0.5f, static_cast<float>(n) * 0.5f - (p.y - middle.y) * scale);
  };

  const Vec3 light = glm::normalize(Vec3(-0.45f, 0.75f, -0.5f));  // from upper left, towards the viewer
  std::vector<float> depth(static_cast<size_t>(n) * n, std::numeric_limits<float>::max());
  std::vector<Color> big(static_cast<size_t>(n) * n, options.background);
  for (size_t t = 0; t + 2 < points.size(); t += 3) {
    // The first vertex's normal and colour stand for the whole face.
    const Vec3 normal = view * mesh.vertices[t].normal;
    if (normal.z > 0.0f) continue;  // faces away from the viewer
    const float lit = 0.45f + 0.55f * std::max(0.0f, glm::dot(normal, light));
    const Color& c = mesh.vertices[t].color;
    const Color shade(c.r * lit, c.g * lit, c.b * lit, 1.0f);
    const Vec2 a = toPixel(points[t]), b = toPixel(points[t + 1]), d = toPixel(points[t + 2]);
    const float area = Edge(a, b, d);
    // A triangle seen edge-on covers nothing, and the weights below divide by this area.
    if (std::fabs(area) < 1e-6f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))));
    const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))));
    const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // Barycentric weights, which add up to 1. Dividing by the signed area makes them positive
        // inside the triangle for either winding.
        const float w0 = Edge(b, d, p) / area, w1 = Edge(d, a, p) / area, w2 = Edge(a, b, p) / area;
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
        const float z = w0 * points[t].z + w1 * points[t + 1].z + w2 * points[t + 2].z;
        const size_t k = static_cast<size_t>(y) * n + x;
        // Smaller z is nearer the viewer; on a tie the triangle drawn first stays.
        if (z >= depth[k]) continue;
        depth[k] = z;
        big[k] = shade;
      }
    }
  }

  // Down to the picture's size: each pixel the average of its block, colours weighted by coverage.
  std::vector<uint8_t> rgba(static_cast<size_t>(options.size) * options.size * 4);
  const float samples = static_cast<float>(kSupersample * kSupersample);
  for (int y = 0; y < options.size; ++y) {
    for (int x = 0; x < options.size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const Color& c = big[static_cast<size_t>(y * kSupersample + sy) * n + (x * kSupersample + sx)];
          // Weighting by alpha keeps the clear background from darkening the edges: 3 of 9 samples
          // in full red over a clear background give red 3 / 3 = 255 and alpha 3 / 9 = 85.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * options.size + x) * 4];
      auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      out[0] = byte(a > 0 ? r / a : 0);
      out[1] = byte(a > 0 ? g / a : 0);
      out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(a / samples);
    }
  }
  return std::make_shared<Sprite>(options.size, options.size, std::move(rgba), std::move(name));
}

}  // namespace engine
