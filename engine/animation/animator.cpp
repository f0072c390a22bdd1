/*
 * Gives game code named access to a controller's parameters, layers and states, and plays the
 * result on the object's transforms. The live values sit in a runtime that is created on first use
 * and replaced when the controller changes. Enabling the component enters it in the animation
 * system, which then calls Step once per frame. Misuse, such as an unknown name or a wrong type,
 * throws with the object's path in the message.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator_runtime.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

const char* KindName(ParameterType t) {
  switch (t) {
    case ParameterType::Bool: return "a bool";
    case ParameterType::Int: return "an int";
    case ParameterType::Trigger: return "a trigger";
  }
  return "?";
}

// NextStateName returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNone;

}  // namespace

Animator::Animator() = default;

// Covers an animator destroyed while still registered; after OnDisable, or once the system is
// gone, the pointer is null and nothing happens.
Animator::~Animator() {
  if (system_) system_->Remove(*this);
}

void Animator::OnEnable() { AnimationSystem::Get().Add(*this); }

void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
}

void Animator::Fail(const std::string& message) const {
  const std::string file = controller ? " (" + controller.Name() + ")" : "";
  throw std::invalid_argument("animator on " + Owner().Path() + file + ": " + message);
}

// Creates the runtime on demand, even from const getters, so parameters can be set before the
// first Step. It does not bind the transforms.
detail::AnimatorRuntime& Animator::Runtime() const {
  const AnimatorController* c = controller.Get();
  if (!c) Fail("it has no controller");
  // A new controller starts afresh from its defaults.
  if (!runtime_ || runtimeFor_.Get() != c) {
    // Checked before anything is replaced: if this throws, the old runtime stays, and the next
    // call checks again.
    if (std::string problem = c->Problem(); !problem.empty()) Fail(problem);
    runtime_ = std::make_unique<detail::AnimatorRuntime>(*c);
    runtimeFor_ = controller;
  }
  return *runtime_;
}

// Bools, ints and triggers share one array of numbers, so this type check is what keeps SetBool
// from writing to an int.
int Animator::Parameter(std::string_view name, ParameterType type) const {
  const detail::AnimatorRuntime& rt = Runtime();
  const int i = rt.Controller().FindParameter(name);
  if (i < 0) Fail("there is no parameter \"" + std::string(name) + "\"");
  const ParameterType actual = rt.Controller().parameters[static_cast<size_t>(i)].type;
  if (actual != type) {
    Fail("parameter \"" + std::string(name) + "\" is " + KindName(actual) + ", not " + KindName(type));
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = Parameter(name, ParameterType::Bool);
  Runtime().values[static_cast<size_t>(i)] = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
  return Runtime().values[static_cast<size_t>(Parameter(name, ParameterType::Bool))] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  const int i = Parameter(name, ParameterType::Int);
  Runtime().values[static_cast<size_t>(i)] = value;
}
int Animator::GetInteger(std::string_view name) const {
  return Runtime().values[static_cast<size_t>(Parameter(name, ParameterType::Int))];
}
void Animator::SetTrigger(std::string_view name) {
  const int i = Parameter(name, ParameterType::Trigger);
  Runtime().values[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  const int i = Parameter(name, ParameterType::Trigger);
  Runtime().values[static_cast<size_t>(i)] = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  return Runtime().values[static_cast<size_t>(Parameter(name, ParameterType::Trigger))] != 0;
}

int Animator::LayerCount() const { return static_cast<int>(Runtime().layers.size()); }
int Animator::GetLayerIndex(std::string_view name) const { return Runtime().Controller().FindLayer(name); }

// Hands the index back so that it can be used inline; a negative one cast to size_t would become a
// huge index.
int Animator::CheckedLayer(int layer) const {
  if (layer < 0 || layer >= LayerCount()) {
    Fail("there is no layer " + std::to_string(layer) + " (it has " + std::to_string(LayerCount()) + ")");
  }
  return layer;
}

float Animator::GetLayerWeight(int layer) const {
  return Runtime().layers[static_cast<size_t>(CheckedLayer(layer))].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
  // 1.5 becomes 1, but NaN and both infinities become 0.
  Runtime().layers[static_cast<size_t>(CheckedLayer(layer))].weight =
      std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  detail::AnimatorRuntime& rt = Runtime();
  const AnimatorController& c = rt.Controller();
  int found = -1;
  // A negative layer means "search": the first layer that has the state wins, and its index is
  // kept for the Play call below. If none has it, the layer stays negative and the message names
  // no layer.
  if (layer < 0) {
    for (int l = 0; l < static_cast<int>(c.layers.size()) && found < 0; ++l) {
      if ((found = c.FindState(l, state)) >= 0) layer = l;
    }
  } else {
    found = c.FindState(CheckedLayer(layer), state);
  }
  if (found < 0) {
    Fail("there is no state \"" + std::string(state) + "\"" + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
  }
  rt.Play(layer, found, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

const std::string& Animator::CurrentStateName(int layer) const {
  const detail::AnimatorRuntime& rt = Runtime();
  const size_t l = static_cast<size_t>(CheckedLayer(layer));
  return rt.Controller().layers[l].states[static_cast<size_t>(rt.layers[l].state)].name;
}

bool Animator::IsInState(std::string_view state, int layer) const { return CurrentStateName(layer) == state; }

float Animator::NormalizedTime(int layer) const { return Runtime().NormalizedTime(CheckedLayer(layer)); }

bool Animator::IsInTransition(int layer) const {
  // A negative next state means that no transition is running.
  return Runtime().layers[static_cast<size_t>(CheckedLayer(layer))].next >= 0;
}

const std::string& Animator::NextStateName(int layer) const {
  const detail::AnimatorRuntime& rt = Runtime();
  const size_t l = static_cast<size_t>(CheckedLayer(layer));
  const int next = rt.layers[l].next;
  return next < 0 ? kNone : rt.Controller().layers[l].states[static_cast<size_t>(next)].name;
}

// Parameter values, states and layer weights are lost, as a new runtime is built. It is bound at
// once instead of at the next Step; without a controller the old one is just dropped.
void Animator::Rebind() {
  runtime_.reset();
  runtimeFor_ = {};
  if (controller) Runtime().Bind(GetTransform());
}

void Animator::Step(float delta) {
  // Returns before Runtime, which would throw without a controller.
  if (!controller) return;  // nothing to play yet
  detail::AnimatorRuntime& rt = Runtime();
  // The runtime may come from an earlier parameter call, which leaves it unbound.
  if (!rt.Bound()) rt.Bind(GetTransform());
  // Stepping comes first so that the pose shows this frame's time, not the last one's.
  rt.Step(delta);
  rt.Pose();
}

KELTRONA_REGISTER_COMPONENT(Animator, 0) {
  type.Field("controller", &Animator::controller);
  type.Operation("Rebind", &Animator::Rebind);
}

}  // namespace engine
