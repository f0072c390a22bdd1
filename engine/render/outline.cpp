/*
 * Registers the highlight's colour and width as fields and enters the component in the render
 * system's list of outlines, or removes it.
 */
#include "engine/render/outline.h"

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Outline, 0) {
  type.Field("color", &Outline::color);
  type.Field("width", &Outline::width);
}

void Outline::Enlist(RenderSystem& system) { system.outlines.Add(this); }
void Outline::Delist(RenderSystem& system) { system.outlines.Remove(this); }

}  // namespace engine
