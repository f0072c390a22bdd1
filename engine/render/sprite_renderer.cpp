#include "engine/render/sprite_renderer.h"

#include "engine/render/render_system.h"

namespace engine {

void SpriteRenderer::Enlist(RenderSystem& system) { system.sprites.Add(this); }
void SpriteRenderer::Delist(RenderSystem& system) { system.sprites.Remove(this); }

}  // namespace engine
