#include "engine/render/mesh_renderer.h"

#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace engine {

MeshFilter* MeshRenderer::Filter() {
  MeshFilter* filter = filter_.Get();
  if (!filter) {
    filter = GetComponent<MeshFilter>();
    filter_.Reset(filter);
  }
  return filter;
}

void MeshRenderer::Enlist(RenderSystem& system) { system.meshRenderers.Add(this); }
void MeshRenderer::Delist(RenderSystem& system) { system.meshRenderers.Remove(this); }

}  // namespace engine
