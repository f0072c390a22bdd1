#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/sea/collecter_basket.h"
#include "tests/game/sea/drawn_parts.h"

namespace sea_testing {

void AddMesh(engine::SceneObject& object) {
  object.AddComponent<engine::MeshFilter>();
  object.AddComponent<engine::MeshRenderer>();
}

bool RendererShown(const engine::SceneObject& item) {
  const engine::MeshRenderer* renderer = CollecterBasket::ItemMeshRenderer(item);
  return renderer && renderer->Enabled();
}

void SetMeshShown(engine::SceneObject& object, bool on) { object.GetComponent<engine::MeshRenderer>()->SetEnabled(on); }

bool MeshShown(const engine::SceneObject& object) {
  const engine::MeshRenderer* renderer = object.GetComponent<engine::MeshRenderer>();
  return renderer && renderer->Enabled();
}

Drawn DrawnOf(const engine::SceneObject& item) {
  Drawn d;
  for (const engine::MeshRenderer* mesh : item.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    ++d.parts;
    d.on += mesh->Enabled() ? 1 : 0;
  }
  for (const engine::ParticleSystem* emitter : item.GetComponentsInChildren<engine::ParticleSystem>(true)) {
    ++d.parts;
    ++d.emitters;
    d.on += emitter->Enabled() ? 1 : 0;
    d.playing += emitter->IsPlaying() ? 1 : 0;
    d.particles += emitter->ParticleCount();
  }
  return d;
}

}  // namespace sea_testing
