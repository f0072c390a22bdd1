#pragma once
// AnimationSystem: the engine service that steps and poses every enabled animator once per frame,
// after the frame hooks and before the late-frame hooks, on scaled time.

#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Animator;

class AnimationSystem final : public EngineSystem {
 public:
  // The current engine's animation, added on first use.
  static AnimationSystem& Get();

  ~AnimationSystem() override;
  void Animate(float delta) override;

  // Animators join while enabled (their enable and disable hooks call these).
  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t AnimatorCount() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
};

}  // namespace engine
