/*
 * Gives test objects a mesh filter and renderer, and reads visibility through the basket's own
 * lookup, so that tests and basket judge the same renderer.
 */
#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/sea/collecter_basket.h"

namespace sea_testing {

void AddMesh(engine::SceneObject& object) {
  object.AddComponent<engine::MeshFilter>();
  object.AddComponent<engine::MeshRenderer>();
}

bool RendererShown(const engine::SceneObject& item) {
  const engine::MeshRenderer* renderer = CollecterBasket::ItemMeshRenderer(item);
  return renderer && renderer->Enabled();
}

}  // namespace sea_testing
