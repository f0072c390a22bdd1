/*
 * Picks the mesh to show: a set asset wins, otherwise the shape is compared with the last one
 * handled and taken from the shared cache only when it changed.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(MeshFilter, 0) {
  type.Field("mesh", &MeshFilter::mesh);
  type.Field("asset", &MeshFilter::asset);
}

const Mesh& MeshFilter::GetMesh() {
  if (asset) return *asset;
  if (!built_ || !(builtShape_ == mesh)) {
    built_ = SharedMesh(mesh);
    builtShape_ = mesh;
    failed_ = false;
  }
  return *built_;
}

const Mesh* MeshFilter::TryGetMesh() {
  if (asset) return asset.Get();
  if (failed_ && builtShape_ == mesh) return nullptr;
  try {
    return &GetMesh();
  } catch (const std::exception& e) {
    failed_ = true;
    // Without this, GetMesh would find builtShape_ matching and return the previous shape's mesh.
    built_.reset();
    builtShape_ = mesh;
    Log(Owner().Path() + ": MeshFilter: " + e.what());
    return nullptr;
  }
}

}  // namespace engine
