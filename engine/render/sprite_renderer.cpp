#include "engine/render/sprite_renderer.h"

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(SpriteRenderer, 0) {
  type.Field("sprite", &SpriteRenderer::sprite);
  type.Field("color", &SpriteRenderer::color);
  type.Field("size", &SpriteRenderer::size);
  type.Field("waveHeight", &SpriteRenderer::waveHeight);
  type.Field("waveLength", &SpriteRenderer::waveLength);
  type.Field("waveSpeed", &SpriteRenderer::waveSpeed);
  type.Field("waveShade", &SpriteRenderer::waveShade);
  type.Field("waveCells", &SpriteRenderer::waveCells);
}

void SpriteRenderer::Enlist(RenderSystem& system) { system.sprites.Add(this); }
void SpriteRenderer::Delist(RenderSystem& system) { system.sprites.Remove(this); }

}  // namespace engine
