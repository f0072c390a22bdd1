#pragma once
// SpriteRenderer: a flat image in the object's local xy plane, centred on it, seen from either side,
// tinted by a colour whose alpha fades it. Without a sprite it is a plain quad of its colour.
//
// With a wave height above 0 it is drawn as a grid of cells whose corners rise and fall along its
// normal in two crossing travelling waves (on scaled time), each corner lightened on a crest and
// darkened in a trough, so a sheet of water moves instead of lying flat.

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
  float waveHeight = 0.0f;   // local units from rest to crest; 0: one flat quad
  float waveLength = 10.0f;  // local units from crest to crest
  float waveSpeed = 1.0f;    // local units a second the crests travel
  float waveShade = 0.15f;   // share of the colour a crest adds and a trough takes away
  int waveCells = 24;        // cells along each side of the grid

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
