/*
 * Keeps a component on its render list while it is enabled, with listed_ stopping a second enable
 * from adding it twice.
 */
#include "engine/render/render_component.h"

#include "engine/render/render_system.h"

namespace engine {

RenderComponent::~RenderComponent() {
  // The derived part is already gone here, so Delist cannot be called; Forget matches by address
  // instead.
  if (listed_ && Engine::HasCurrent()) {
    if (RenderSystem* system = RenderSystem::Find()) system->Forget(this);
  }
}

void RenderComponent::OnEnable() {
  if (listed_) return;
  Enlist(RenderSystem::Get());
  listed_ = true;
}

void RenderComponent::OnDisable() {
  if (!listed_) return;
  if (RenderSystem* system = RenderSystem::Find()) Delist(*system);
  listed_ = false;
}

}  // namespace engine
