#include "engine/render/render_system.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
  Engine& engine = Engine::Current();
  if (RenderSystem* system = engine.FindSystem<RenderSystem>()) return *system;
  return engine.AddSystem<RenderSystem>();
}

RenderSystem* RenderSystem::Find() { return Engine::HasCurrent() ? Engine::Current().FindSystem<RenderSystem>() : nullptr; }

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
  // Null falls back to the null backend, so renderer_ always points at something.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
  viewport_ = renderer_->Draws() ? renderer_->ViewportSize() : kDefaultViewport;
}

Environment RenderSystem::CurrentEnvironment() const { return settings.empty() ? Environment{} : settings[0]->ToEnvironment(); }

// Called from the base destructor, where the component's kind is no longer known, so each list is
// tried; those without it stay unchanged.
void RenderSystem::Forget(const RenderComponent* c) {
  meshRenderers.Remove(c);
  sprites.Remove(c);
  lines.Remove(c);
  particleSystems.Remove(c);
  outlines.Remove(c);
  cameras.Remove(c);
  settings.Remove(c);
}

void RenderSystem::AfterFrame(float delta) {
  const float real = Time::UnscaledDeltaTime();
  for (size_t i = 0; i < particleSystems.size(); ++i) {
    ParticleSystem& system = *particleSystems[i];
    system.Simulate(system.unscaledTime ? real : delta);
  }
}

void RenderSystem::BuildFrame() {
  ui_.RunPainters();
  builder_.Build(*this, Camera::Main(), viewport_, batches_);
}

void RenderSystem::Render() {
  if (!renderer_->Draws()) {
    // Commands recorded during the frame must go even when nothing draws, or they would pile up.
    ui_.Clear();
    return;
  }
  viewport_ = renderer_->ViewportSize();
  try {
    BuildFrame();
    stats_ = renderer_->Draw(batches_);
  } catch (...) {
    // Otherwise the failed frame's commands would be drawn again with the next one.
    ui_.Clear();
    throw;
  }
  ui_.Clear();
}

}  // namespace engine
