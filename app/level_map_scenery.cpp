// The scenery of a level for its map: the world bounds of every mesh that is not sea life.

#include <limits>

#include "app/level_map.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/sea/bird.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"

namespace app {
namespace {

bool InSeaLife(const engine::SceneObject& o) {
  for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    const engine::SceneObject& a = t->Owner();
    if (a.GetComponent<Fish>() || a.GetComponent<Diamond>() || a.GetComponent<Shark>() || a.GetComponent<Bird>()) return true;
  }
  return false;
}

bool Obstacle(const engine::SceneObject& o) {
  for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (t->Owner().CompareTag("NonShootAble")) return true;
  }
  return false;
}

}  // namespace

void ReadScenery(engine::SceneObject& top, std::vector<MapBox>& out) {
  for (engine::MeshFilter* filter : top.GetComponentsInChildren<engine::MeshFilter>(true)) {
    if (InSeaLife(filter->Owner())) continue;
    const engine::Mesh* mesh = filter->TryGetMesh();
    if (!mesh || mesh->vertices.empty()) continue;
    MapBox box;
    box.lo = engine::Vec3(std::numeric_limits<float>::max());
    box.hi = engine::Vec3(-std::numeric_limits<float>::max());
    const engine::Transform& t = filter->GetTransform();
    for (int c = 0; c < 8; ++c) {
      const engine::Vec3 p = t.TransformPoint(engine::Vec3((c & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                                           (c & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                                           (c & 4) ? mesh->boundsMax.z : mesh->boundsMin.z));
      box.lo = glm::min(box.lo, p);
      box.hi = glm::max(box.hi, p);
    }
    const auto* renderer = filter->GetComponent<engine::MeshRenderer>();
    box.color = renderer ? renderer->color : engine::Color(0.6f, 0.6f, 0.6f);
    box.obstacle = Obstacle(filter->Owner());
    out.push_back(box);
  }
}

}  // namespace app
