/*
 * Keeps the list of enabled animators and steps them each frame. List and animator point at each
 * other, and Add, Remove and the destructor change both sides together.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/scene.h"

namespace engine {

AnimationSystem& AnimationSystem::Get() {
  Engine& engine = Engine::Current();
  if (AnimationSystem* s = engine.FindSystem<AnimationSystem>()) return *s;
  return engine.AddSystem<AnimationSystem>();
}

// Animators may outlive the system; the cleared pointer stops their destructors from calling into
// it.
AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimationSystem::Add(Animator& animator) {
  // A second entry would step the animator twice per frame.
  if (animator.system_ == this) return;
  animators_.push_back(&animator);
  animator.system_ = this;
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.system_ != this) return;
  animators_.erase(std::find(animators_.begin(), animators_.end(), &animator));
  animator.system_ = nullptr;
}

void AnimationSystem::Animate(float delta) {
  // Stepping runs no game code, so the list cannot change under the loop.
  for (Animator* a : animators_) {
    if (a->IsMarkedForDestruction()) continue;
    a->GetScene().Guarded(*a, "animation", [a, delta] { a->Step(delta); });
  }
}

}  // namespace engine
