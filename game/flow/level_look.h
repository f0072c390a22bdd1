#pragma once
// LevelLook: a level template's palette, on its root beside Level. When the level is enabled (its
// spawn, which the menu shows already) it sets the scene's render settings to its sky, haze, light
// and water, tints the sea surface and sets its waves, and colours its sand: every level brings its
// whole look, so the next one's replaces it and nothing of the last level's weather stays behind.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

class LevelLook final : public engine::Component {
 public:
  engine::Color sky{0.55f, 0.8f, 0.96f, 1.0f};         // the background above water and the haze far off
  engine::Color skyLight{0.6f, 0.66f, 0.7f, 1.0f};     // the light from above, on every lit surface
  engine::Color sunColor{0.62f, 0.6f, 0.54f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 170.0f;
  engine::Color water{0.04f, 0.33f, 0.48f, 1.0f};      // the tint and haze under the surface
  engine::Color surface{0.2f, 0.6f, 0.85f, 1.0f};     // the sea surface's colour (its fades keep their opacity)
  float waterFogStart = 4.0f;
  float waterFogEnd = 55.0f;
  engine::Color sand{0.9f, 0.78f, 0.55f, 1.0f};
  // The sea surface's waves (its SpriteRenderer's): by default the calm swell of a fair day, so a
  // level that says nothing gets a calm sea after a storm.
  float waveHeight = 0.22f;  // from rest to crest
  float waveLength = 40.0f;  // from crest to crest
  float waveSpeed = 2.0f;    // how fast the crests travel
  float waveShade = 0.35f;   // how much lighter a crest and darker a trough
  int waveCells = 12;        // the surface's grid along each side: short waves need more cells
  std::vector<engine::Ref<engine::MeshRenderer>> seaBed;  // the meshes the sand colours

  void OnEnable() override;

  // Sets the scene's first render settings and the sea surface's colour and waves (a tool's scene
  // may have neither: nothing to set there), and the sand.
  void Apply();
};
