#pragma once
// SpriteRenderer: a flat image in the object's local xy plane, centred on it, seen from either side,
// tinted by a colour whose alpha fades it. Without a sprite it is a plain quad of its colour.

#include <memory>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_component.h"
#include "engine/data/asset.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer final : public RenderComponent {
 public:
  Asset<Sprite> sprite;  // e.g. "sprites/water.png"; none: a plain quad
  Color color = Color::White();
  Vec2 size{1.0f, 1.0f};  // world units, before the object's scale

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
