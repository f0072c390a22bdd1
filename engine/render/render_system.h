#pragma once
// RenderSystem: the engine service that draws. It keeps the lists of enabled render components (each
// lists itself while enabled and active), simulates particles after the frame hooks on scaled time,
// and in the render stage builds the frame's batches from the main camera's view and hands them to
// the backend. It is added to the current engine on first use, with the null backend.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frame_batches.h"
#include "engine/render/frame_builder.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_pass.h"

namespace engine {

class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class Outline;
class Camera;
class RenderSettings;
class RenderComponent;

// The enabled components of one kind, in the order they were enabled.
template <class T>
class RenderList {
 public:
  void Add(T* item) { items_.push_back(item); }
  void Remove(const void* item) { std::erase(items_, item); }
  bool Contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

class RenderSystem final : public EngineSystem {
 public:
  static constexpr Vec2 kDefaultViewport{540.0f, 960.0f};

  RenderSystem();
  ~RenderSystem() override;

  // The current engine's render system (added on first use), or null when it has none yet.
  static RenderSystem& Get();
  static RenderSystem* Find();

  // Backend.
  void SetRenderer(std::unique_ptr<Renderer> renderer);
  Renderer& GetRenderer() { return *renderer_; }
  Vec2 ViewportSize() const { return viewport_; }
  void SetViewportSize(Vec2 pixels) { viewport_ = pixels; }

  // The light and fog of the scene: its first RenderSettings, or the defaults.
  Environment CurrentEnvironment() const;
  UiPass& Ui() { return ui_; }
  const FrameStats& LastFrame() const { return stats_; }
  const FrameBatches& LastBatches() const { return batches_; }

  // The listed components.
  RenderList<MeshRenderer> meshRenderers;
  RenderList<SpriteRenderer> sprites;
  RenderList<LineRenderer> lines;
  RenderList<ParticleSystem> particleSystems;
  RenderList<Outline> outlines;
  RenderList<Camera> cameras;
  RenderList<RenderSettings> settings;
  // Takes a component off every list (for one going away without its disable hook).
  void Forget(const RenderComponent* component);

  // Builds the frame's batches as the render stage would, whatever the backend.
  void BuildFrame();

  void AfterFrame(float delta) override;
  void Render() override;

 private:
  std::unique_ptr<Renderer> renderer_;
  Vec2 viewport_ = kDefaultViewport;
  UiPass ui_;
  FrameBuilder builder_;
  FrameBatches batches_;
  FrameStats stats_;
};

}  // namespace engine
