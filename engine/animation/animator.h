#pragma once
// Animator: plays an AnimatorController on the bones below its object. Parameters are set by name
// (bool, int, trigger); each layer runs its own state machine; layer 1 and up override the bones
// their clips key, by the layer's weight. After the frame hooks and before the late-frame hooks the
// animation system steps every enabled animator on scaled time and poses its bones; a disabled
// animator holds its pose and its state until it is enabled again.
//
// Bones are the transforms below the animator's object whose names the clips use (the first one
// depth-first in child order). They are found at the first step, or again by Rebind.
//
// A parameter, layer or state the controller does not have is an error (std::invalid_argument)
// naming the animator's object and the name asked for, as is using an animator without controller.

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/data/asset.h"

namespace engine {

class AnimationSystem;
namespace detail {
class AnimatorRuntime;
}

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  // Designer data.
  Asset<AnimatorController> controller;

  // Parameters.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // A trigger stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Layers (0 is the base layer, always applied in full).
  int LayerCount() const;
  int GetLayerIndex(std::string_view name) const;  // -1 when there is none
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1

  // States. Play jumps straight to a state (no blend) at a normalised time (1 = one run of its
  // clip); layer -1 means the first layer that has the state.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  const std::string& CurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  float NormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  const std::string& NextStateName(int layer = 0) const;  // empty when not blending

  // Finds the bones again and puts parameters, layer weights and states back to the controller's
  // defaults.
  void Rebind();

  // One step: states advance by delta seconds, transitions run and the bones are posed. The
  // animation system calls it; a disabled animator is not stepped.
  void Step(float delta);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  detail::AnimatorRuntime& Runtime() const;
  int Parameter(std::string_view name, ParameterType type) const;
  int CheckedLayer(int layer) const;
  [[noreturn]] void Fail(const std::string& message) const;

  mutable std::unique_ptr<detail::AnimatorRuntime> runtime_;
  // The controller the runtime was made for, held so that it cannot be freed under the runtime.
  mutable Asset<AnimatorController> runtimeFor_;
  AnimationSystem* system_ = nullptr;
};

}  // namespace engine
