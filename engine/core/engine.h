#pragma once
// Engine: the scene, the services and the frame loop.
//
// One Tick(realSeconds):
//  1. time: delta = real seconds (capped at 0.1) x time scale
//  2. input (systems' ProcessInput: pointer and key events, button callbacks)
//  3. physics: as many fixed steps of 0.02 s scaled time as have accumulated; each runs the systems'
//     FixedStep (collider sync, trigger hooks) and then resumes routines waiting for a physics step
//  4. first-frame hooks  5. frame hooks, then routines waiting for a frame or seconds, then the
//     systems' AfterFrame (tweens)  6. Animate  7. late-frame hooks  8. UpdateCameras  9. Render
//  10. destruction of what was marked during the frame

#include <memory>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

// A service that takes part in the frame (physics, animation, tweens, cameras, rendering, input).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void ProcessInput() {}
  virtual void FixedStep(float /*fixedDelta*/) {}
  virtual void AfterFrame(float /*delta*/) {}
  virtual void Animate(float /*delta*/) {}
  virtual void UpdateCameras(float /*delta*/) {}
  virtual void Render() {}
};

class Engine {
 public:
  // A new engine resets the clock and becomes the current one.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine most recently made and still alive; an error when there is none.
  static Engine& Current();
  static bool HasCurrent();

  Scene& GetScene() { return *scene_; }

  // Systems run in the order they were added; the engine owns them.
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    }
    return nullptr;
  }

  void Tick(float realSeconds);
  // Runs frames of a fixed real step (1/60 s by default), as headless runs and tests do.
  void RunFrames(int frames, float realSeconds = 1.0f / 60.0f);

 private:
  void RunSystems(void (EngineSystem::*stage)(float), float delta, const char* stageName);

  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  double fixedAccumulator_ = 0.0;
  Engine* previous_ = nullptr;
};

}  // namespace engine
