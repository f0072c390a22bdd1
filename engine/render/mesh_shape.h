#pragma once
// MeshShape: a procedural low-poly mesh named by its shape and parameters, as a MeshFilter holds it
// and a scene file writes it inline, e.g. {"shape": "capsule", "radius": 0.3, "height": 1.2}.
//
// Shapes, all centred on the origin, axis along +y:
//   box       size (x, y, z)
//   sphere    radius; segments around, rings from pole to pole
//   capsule   radius, height (end to end, at least 2 x radius); segments, rings per cap
//   cylinder  radius, height; segments
//   cone      radius (base, at -height/2), height (apex at +height/2); segments
//   taper     radius (at -height/2), topRadius (at +height/2), height; segments: a limb that narrows
//   torus     radius (ring), tube (tube radius); segments around the ring, rings around the tube
//   plane     size.x by size.z in the xz plane, facing +y; segments per side

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/shape_kind.h"
#include "engine/render/mesh.h"

namespace engine {

struct MeshShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size{1.0f};
  float radius = 0.5f;
  float topRadius = 0.25f;
  float height = 1.0f;
  float tube = 0.15f;
  int segments = 8;
  int rings = 4;

  bool operator==(const MeshShape&) const = default;
};

const char* ShapeName(ShapeKind kind);
// The kind named, or false for a name that is not a shape.
bool ParseShapeKind(std::string_view name, ShapeKind& kind);

// Checks the parameters; std::invalid_argument naming the parameter when one is out of range.
void Validate(const MeshShape& shape);

// A fresh mesh for the shape (validated first).
Mesh BuildMesh(const MeshShape& shape);
// The shared mesh for the shape, built once per distinct shape.
std::shared_ptr<const Mesh> SharedMesh(const MeshShape& shape);

// The inline JSON form. Reading throws std::invalid_argument naming the key that is wrong; keys a
// shape does not use are rejected, so a typo cannot pass unnoticed.
MeshShape MeshShapeFromJson(const nlohmann::json& json);
nlohmann::json MeshShapeToJson(const MeshShape& shape);

}  // namespace engine
