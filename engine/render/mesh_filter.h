#pragma once
// MeshFilter: which procedural mesh an object shows (a MeshRenderer on the same object draws it):
// a shape, or a composite mesh file (mesh_asset.h).

#include <memory>

#include "engine/core/component.h"
#include "engine/data/asset.h"
#include "engine/render/mesh_shape.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  MeshShape mesh;  // the shape and its parameters; edits take effect at the next draw
  Asset<Mesh> asset;  // a composite mesh file; when set it is shown instead of the shape

  // The mesh of the current shape, built (and shared with every filter of the same shape) on demand;
  // std::invalid_argument when the shape's parameters are out of range.
  const Mesh& GetMesh();
  // The same, or null for a bad shape (logged once, with the object's path, until the shape changes).
  const Mesh* TryGetMesh();

 private:
  std::shared_ptr<const Mesh> built_;
  MeshShape builtShape_;
  bool failed_ = false;
};

}  // namespace engine
