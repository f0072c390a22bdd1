#include "engine/render/mesh_shape.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/data/registry.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

struct KindName {
  ShapeKind kind;
  const char* name;
};
constexpr std::array<KindName, 8> kKinds{{{ShapeKind::Box, "box"},
                                          {ShapeKind::Sphere, "sphere"},
                                          {ShapeKind::Capsule, "capsule"},
                                          {ShapeKind::Cylinder, "cylinder"},
                                          {ShapeKind::Cone, "cone"},
                                          {ShapeKind::Torus, "torus"},
                                          {ShapeKind::Plane, "plane"},
                                          {ShapeKind::Taper, "taper"}}};

// Which parameters each shape reads (and so which keys its JSON may have).
struct Uses {
  bool size, radius, height, tube, segments, rings, topRadius = false;
};
Uses UsesOf(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return {true, false, false, false, false, false};
    case ShapeKind::Sphere: return {false, true, false, false, true, true};
    case ShapeKind::Capsule: return {false, true, true, false, true, true};
    case ShapeKind::Cylinder: return {false, true, true, false, true, false};
    case ShapeKind::Cone: return {false, true, true, false, true, false};
    case ShapeKind::Torus: return {false, true, false, true, true, true};
    case ShapeKind::Plane: return {true, false, false, false, true, false};
    case ShapeKind::Taper: return {false, true, true, false, true, false, true};
  }
  return {};
}

[[noreturn]] void Bad(const MeshShape& s, const std::string& what) {
  throw std::invalid_argument(std::string(ShapeName(s.kind)) + " mesh: " + what);
}

// Revolves a profile of (radius, y) points, bottom to top, about the y axis.
void Lathe(Mesh& mesh, const std::vector<Vec2>& profile, int segments) {
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    // The middle angle of the strip, so that each flat quad gets the direction its own face points
    // in rather than that of one edge.
    const float am = (a0 + a1) * 0.5f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      const Vec2 p = profile[i], q = profile[i + 1];
      // Where the profile touches the axis the radius is 0, so the two points coincide and the
      // quad narrows to a triangle.
      const Vec3 p0(p.x * std::cos(a0), p.y, p.x * std::sin(a0)), p1(p.x * std::cos(a1), p.y, p.x * std::sin(a1));
      const Vec3 q0(q.x * std::cos(a0), q.y, q.x * std::sin(a0)), q1(q.x * std::cos(a1), q.y, q.x * std::sin(a1));
      const Vec2 d = q - p;
      // The profile step turned a quarter to its right, which is why profiles must run bottom to
      // top. A wall step (0, 1) gives a direction straight out from the axis, and a bottom cap
      // step (1, 0) gives (0, -1, 0), straight down. It is not of unit length.
      const Vec3 outward(d.y * std::cos(am), -d.x, d.y * std::sin(am));
      mesh.AddQuad(p0, p1, q1, q0, outward);
    }
  }
}

void Box(Mesh& mesh, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    // The two axes spanning the face: for axis 1 (y), u is 2 (z) and v is 0 (x). Together the
    // three indices set every component of each corner.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0.0f);
      n[axis] = sign;
      Vec3 c[4];
      // Walks round the face's edge. Both faces of an axis use the same walk, so seen from outside
      // they turn opposite ways, and only the normal passed along tells which side is out.
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        c[k][axis] = sign * h[axis];
        c[k][u] = us[k] * h[u];
        c[k][v] = vs[k] * h[v];
      }
      mesh.AddQuad(c[0], c[1], c[2], c[3], n);
    }
  }
}

// Lays segments * segments quads, so the limit of 128 means 16384 of them. size.y is not read.
void Plane(Mesh& mesh, const Vec3& size, int segments) {
  const float x0 = -size.x * 0.5f, z0 = -size.z * 0.5f;
  const float dx = size.x / static_cast<float>(segments), dz = size.z / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j < segments; ++j) {
      const float x = x0 + dx * static_cast<float>(i), z = z0 + dz * static_cast<float>(j);
      mesh.AddQuad(Vec3(x, 0, z), Vec3(x + dx, 0, z), Vec3(x + dx, 0, z + dz), Vec3(x, 0, z + dz), kUp);
    }
  }
}

void Torus(Mesh& mesh, float ring, float tube, int segments, int rings) {
  // Angle a runs round the ring and b round the tube, with b = 0 on the outer edge. A ring of 0.5
  // and a tube of 0.15 put that edge 0.65 from the axis and the inner edge 0.35.
  auto point = [&](float a, float b) {
    return Vec3((ring + tube * std::cos(b)) * std::cos(a), tube * std::sin(b), (ring + tube * std::cos(b)) * std::sin(a));
  };
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    for (int t = 0; t < rings; ++t) {
      const float b0 = kTau * static_cast<float>(t) / static_cast<float>(rings);
      const float b1 = kTau * static_cast<float>(t + 1) / static_cast<float>(rings);
      const float am = (a0 + a1) * 0.5f, bm = (b0 + b1) * 0.5f;
      const Vec3 outward(std::cos(bm) * std::cos(am), std::sin(bm), std::cos(bm) * std::sin(am));
      mesh.AddQuad(point(a0, b0), point(a1, b0), point(a1, b1), point(a0, b1), outward);
    }
  }
}

// The key must be present: callers test with contains first, as at throws the JSON library's own
// exception for a missing one.
float ReadFloat(const nlohmann::json& j, const char* key) {
  const auto& v = j.at(key);
  if (!v.is_number()) throw std::invalid_argument(std::string("mesh key '") + key + "' must be a number");
  const double d = v.get<double>();
  // Compared as a double before narrowing, since a valid JSON number such as 1e39 lies beyond
  // float's range. The negated form also turns away NaN, for which every comparison is false.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    throw std::invalid_argument(std::string("mesh key '") + key + "' is too large, got " + v.dump());
  }
  return static_cast<float>(d);
}

int ReadInt(const nlohmann::json& j, const char* key) {
  const auto& v = j.at(key);
  // 8.0 is refused too, because the parser stores it as a floating-point number.
  if (!v.is_number_integer()) throw std::invalid_argument(std::string("mesh key '") + key + "' must be a whole number");
  // A number beyond int would wrap (4294967299 to 3) and pass the range checks.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                           : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) throw std::invalid_argument(std::string("mesh key '") + key + "' is too large, got " + v.dump());
  return v.get<int>();
}

Vec3 ReadVec3(const nlohmann::json& j, const char* key) {
  const auto& v = j.at(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    throw std::invalid_argument(std::string("mesh key '") + key + "' must be an array of three numbers");
  }
  return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

}  // namespace

const char* ShapeName(ShapeKind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "unknown";
}

// Names must match exactly, including case; on false, kind is left as it was.
bool ParseShapeKind(std::string_view name, ShapeKind& kind) {
  for (const KindName& k : kKinds) {
    if (name == k.name) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

void Validate(const MeshShape& s) {
  const Uses uses = UsesOf(s.kind);
  auto finite = [](float v) { return std::isfinite(v); };
  if (uses.size) {
    const bool plane = s.kind == ShapeKind::Plane;
    if (!finite(s.size.x) || !finite(s.size.z) || s.size.x <= 0 || s.size.z <= 0 || (!plane && (!finite(s.size.y) || s.size.y <= 0))) {
      Bad(s, "size must be above 0 on every axis it uses");
    }
  }
  if (uses.radius && (!finite(s.radius) || s.radius <= 0)) Bad(s, "radius must be above 0");
  if (uses.height && (!finite(s.height) || s.height <= 0)) Bad(s, "height must be above 0");
  if (s.kind == ShapeKind::Capsule && s.height < 2.0f * s.radius) Bad(s, "height must be at least twice the radius");
  if (uses.tube && (!finite(s.tube) || s.tube <= 0)) Bad(s, "tube must be above 0");
  if (uses.topRadius && (!finite(s.topRadius) || s.topRadius <= 0)) Bad(s, "topRadius must be above 0");
  const int minSegments = s.kind == ShapeKind::Plane ? 1 : 3;
  if (uses.segments && (s.segments < minSegments || s.segments > 128)) {
    Bad(s, "segments must lie in " + std::to_string(minSegments) + "..128");
  }
  const int minRings = s.kind == ShapeKind::Sphere || s.kind == ShapeKind::Torus ? 2 : 1;
  if (uses.rings && (s.rings < minRings || s.rings > 64)) Bad(s, "rings must lie in " + std::to_string(minRings) + "..64");
}

Mesh BuildMesh(const MeshShape& s) {
  Validate(s);
  Mesh mesh;
  const float h = s.height * 0.5f;
  switch (s.kind) {
    case ShapeKind::Box:
      Box(mesh, s.size);
      break;
    case ShapeKind::Plane:
      Plane(mesh, s.size, s.segments);
      break;
    case ShapeKind::Cylinder:
      Lathe(mesh, {{0, -h}, {s.radius, -h}, {s.radius, h}, {0, h}}, s.segments);
      break;
    case ShapeKind::Cone:
      Lathe(mesh, {{0, -h}, {s.radius, -h}, {0, h}}, s.segments);
      break;
    case ShapeKind::Taper:
      Lathe(mesh, {{0, -h}, {s.radius, -h}, {s.topRadius, h}, {0, h}}, s.segments);
      break;
    case ShapeKind::Sphere: {
      std::vector<Vec2> profile;
      for (int k = 0; k <= s.rings; ++k) {
        const float t = 0.5f * kTau * static_cast<float>(k) / static_cast<float>(s.rings);
        profile.emplace_back(s.radius * std::sin(t), -s.radius * std::cos(t));
      }
      profile.front().x = profile.back().x = 0.0f;
      Lathe(mesh, profile, s.segments);
      break;
    }
    case ShapeKind::Capsule: {
      const float c = h - s.radius;  // half the straight part
      std::vector<Vec2> profile;
      for (int k = 0; k <= s.rings; ++k) {
        const float t = 0.25f * kTau * static_cast<float>(k) / static_cast<float>(s.rings);
        profile.emplace_back(s.radius * std::sin(t), -c - s.radius * std::cos(t));
      }
      for (int k = 0; k <= s.rings; ++k) {
        const float t = 0.25f * kTau * (1.0f + static_cast<float>(k) / static_cast<float>(s.rings));
        profile.emplace_back(s.radius * std::sin(t), c - s.radius * std::cos(t));
      }
      profile.front().x = profile.back().x = 0.0f;
      Lathe(mesh, profile, s.segments);
      break;
    }
    case ShapeKind::Torus:
      Torus(mesh, s.radius, s.tube, s.segments, s.rings);
      break;
  }
  mesh.Finish();
  return mesh;
}

std::shared_ptr<const Mesh> SharedMesh(const MeshShape& shape) {
  // Searched one by one, comparing all fields, so two boxes that differ only in their unused
  // radius get separate entries. The cache holds its own reference, which keeps a mesh alive after
  // the last filter lets go of it.
  static std::vector<std::pair<MeshShape, std::shared_ptr<const Mesh>>> cache;
  for (const auto& [key, mesh] : cache) {
    if (key == shape) return mesh;
  }
  // Built before anything is stored, so a shape that fails validation throws and leaves the cache
  // as it was.
  auto mesh = std::make_shared<const Mesh>(BuildMesh(shape));
  cache.emplace_back(shape, mesh);
  return mesh;
}

MeshShape MeshShapeFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("a mesh must be an object such as {\"shape\": \"box\", \"size\": [1, 1, 1]}");
  if (!j.contains("shape") || !j["shape"].is_string()) throw std::invalid_argument("a mesh needs a 'shape' name");
  MeshShape s;
  const std::string name = j["shape"].get<std::string>();
  if (!ParseShapeKind(name, s.kind)) {
    throw std::invalid_argument("unknown mesh shape '" + name + "' (box, sphere, capsule, cylinder, cone, torus, plane, taper)");
  }
  const Uses uses = UsesOf(s.kind);
  if (s.kind == ShapeKind::Plane) s.segments = 1;
  if (s.kind == ShapeKind::Torus) s.rings = 6;
  if (s.kind == ShapeKind::Plane) s.size = Vec3(10.0f, 0.0f, 10.0f);
  for (const auto& [key, value] : j.items()) {
    const bool known = key == "shape" || (key == "size" && uses.size) || (key == "radius" && uses.radius) ||
                       (key == "height" && uses.height) || (key == "tube" && uses.tube) ||
                       (key == "segments" && uses.segments) || (key == "rings" && uses.rings) ||
                       (key == "topRadius" && uses.topRadius);
    if (!known) throw std::invalid_argument("a " + name + " mesh has no parameter '" + key + "'");
    (void)value;
  }
  if (j.contains("size")) s.size = ReadVec3(j, "size");
  if (j.contains("radius")) s.radius = ReadFloat(j, "radius");
  if (j.contains("height")) s.height = ReadFloat(j, "height");
  if (j.contains("tube")) s.tube = ReadFloat(j, "tube");
  if (j.contains("topRadius")) s.topRadius = ReadFloat(j, "topRadius");
  if (j.contains("segments")) s.segments = ReadInt(j, "segments");
  if (j.contains("rings")) s.rings = ReadInt(j, "rings");
  Validate(s);
  return s;
}

nlohmann::json MeshShapeToJson(const MeshShape& s) {
  const Uses uses = UsesOf(s.kind);
  nlohmann::json j;
  j["shape"] = ShapeName(s.kind);
  if (uses.size) j["size"] = {s.size.x, s.size.y, s.size.z};
  if (uses.radius) j["radius"] = s.radius;
  if (uses.height) j["height"] = s.height;
  if (uses.tube) j["tube"] = s.tube;
  if (uses.topRadius) j["topRadius"] = s.topRadius;
  if (uses.segments) j["segments"] = s.segments;
  if (uses.rings) j["rings"] = s.rings;
  return j;
}

namespace {
// A bad shape throws before the assignment, so out keeps its old value.
void ReadMeshShapeJson(const nlohmann::json& json, MeshShape& out, FieldContext&) { out = MeshShapeFromJson(json); }
}  // namespace

KELTRONA_REGISTER_VALUE(MeshShape, ReadMeshShapeJson, MeshShapeToJson);

}  // namespace engine
