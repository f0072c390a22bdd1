#include "engine/render/outline.h"

#include "engine/render/render_system.h"

namespace engine {

void Outline::Enlist(RenderSystem& system) { system.outlines.Add(this); }
void Outline::Delist(RenderSystem& system) { system.outlines.Remove(this); }

}  // namespace engine
