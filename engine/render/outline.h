#pragma once
// Outline: a highlight drawn round the mesh renderers of its object and of the object's children,
// at a constant width in pixels (of a 1080-pixel-wide reference screen, so it keeps its look on any
// window). Enabled is the component's flag: the game switches it on and off.

#include "engine/core/color.h"
#include "engine/render/render_component.h"

namespace engine {

class Outline final : public RenderComponent {
 public:
  Color color = Color(1.0f, 0.85f, 0.2f, 1.0f);
  float width = 8.0f;

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
