#pragma once
// MeshRenderer: draws the MeshFilter's mesh of its object, lit, in one colour. A colour with alpha
// below 1 is drawn see-through after the solid geometry. Enabled is the component's enabled flag.

#include "engine/core/color.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_component.h"

namespace engine {

class MeshRenderer final : public RenderComponent {
 public:
  Color color = Color::White();

  // The filter on the same object, or null when there is none.
  MeshFilter* Filter();

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;

 private:
  friend class FrameBuilder;
  Ref<MeshFilter> filter_;
  int64_t outlineStamp_ = -1;  // the frame whose outline pass takes this renderer
  Color outlineColor_;
  float outlineWidth_ = 0.0f;
};

}  // namespace engine
