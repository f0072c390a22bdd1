/*
 * Finds the MeshFilter on the renderer's object and enters the renderer in, or takes it out of,
 * the render system's list.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(MeshRenderer, 0) { type.Field("color", &MeshRenderer::color); }

MeshFilter* MeshRenderer::Filter() {
  MeshFilter* filter = filter_.Get();
  if (!filter) {
    // Searched for only while the held reference is null, then remembered.
    filter = GetComponent<MeshFilter>();
    filter_.Reset(filter);
  }
  return filter;
}

void MeshRenderer::Enlist(RenderSystem& system) { system.meshRenderers.Add(this); }
void MeshRenderer::Delist(RenderSystem& system) { system.meshRenderers.Remove(this); }

}  // namespace engine
