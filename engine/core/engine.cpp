/*
 * Keeps the current engine, owns the scene and systems, and drives them through each frame in a
 * fixed order. Simulation runs before the frame hooks, cameras are placed after the late hooks,
 * and rendering comes before marked objects are destroyed.
 */
#include "engine/core/engine.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

// A standard exception is logged and ends only that system's call, so the next system still runs;
// other thrown types pass through.
template <class F>
void GuardSystem(const char* stage, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log(std::string("error in engine stage ") + stage + ": " + e.what());
  }
}
}  // namespace

Engine::Engine() : previous_(g_current) {
  Time::Reset();
  // Set before the scene is built, so code run by its construction already finds this engine.
  g_current = this;
  scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
  // The scene's objects go first, while this engine is still current and its scene reachable: their
  // disable and destroy hooks may still talk to the scene and to the systems.
  scene_->Clear();
  scene_.reset();
  systems_.clear();
  // Makes the engine that was current before this one current again, so nested engines must end in
  // reverse order of creation.
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RunSystems(void (EngineSystem::*stage)(float), float delta, const char* stageName) {
  // An index rather than an iterator, so a system added during a call does not break the loop; it
  // runs in the same pass.
  for (size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* s = systems_[i].get();
    GuardSystem(stageName, [&] { (s->*stage)(delta); });
  }
}

void Engine::Tick(float realSeconds) {
  Scene& scene = *scene_;
  Time::BeginFrame(realSeconds);
  const float delta = Time::DeltaTime();

  for (size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* s = systems_[i].get();
    GuardSystem("input", [s] { s->ProcessInput(); });
  }

  const float fixed = Time::FixedDeltaTime();
  // The remainder carries over: a delta of 0.05 runs two steps of 0.02 and leaves 0.01 for the
  // next frame.
  fixedAccumulator_ += delta;
  // A small tolerance keeps 0.02 + 0.02 + ... from dropping a step to rounding.
  while (fixedAccumulator_ >= fixed - 1e-7) {
    fixedAccumulator_ -= fixed;
    Time::CountPhysicsStep();
    RunSystems(&EngineSystem::FixedStep, fixed, "physics");
    scene.Routines().ResumePhysicsWaiters();
  }

  scene.RunFirstFrameHooks();
  scene.RunFrameHooks();
  scene.Routines().ResumeFrameWaiters();
  RunSystems(&EngineSystem::AfterFrame, delta, "tweens");
  RunSystems(&EngineSystem::Animate, delta, "animation");
  scene.RunLateFrameHooks();
  RunSystems(&EngineSystem::UpdateCameras, delta, "cameras");
  for (size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* s = systems_[i].get();
    GuardSystem("render", [s] { s->Render(); });
  }
  // Last, so objects marked during the frame stay in memory until every stage has finished with
  // them.
  scene.DestroyMarked();
}

void Engine::RunFrames(int frames, float realSeconds) {
  for (int i = 0; i < frames; ++i) Tick(realSeconds);
}

}  // namespace engine
