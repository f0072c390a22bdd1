/*
 * Finds parameters, layers and states by name and checks a whole controller before it is played.
 * The lookups give positions in the controller's vectors, or -1, and the runtime uses such
 * positions as plain indexes without a range check. Problem is what vouches for them: it walks
 * every layer, state, transition and condition and returns at the first fault. The controller
 * loader runs it last, after its own checks by name.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>

namespace engine {
namespace {

// Pairs each comparison with the one parameter type it can test. The return after the switch
// serves a mode value outside the enum, which fits nothing.
bool ModeFits(ConditionMode mode, ParameterType type) {
  switch (mode) {
    case ConditionMode::If:
    case ConditionMode::IfNot: return type == ParameterType::Bool;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual:
    case ConditionMode::Greater:
    case ConditionMode::Less: return type == ParameterType::Int;
    case ConditionMode::Trigger: return type == ParameterType::Trigger;
  }
  return false;
}

}  // namespace

// A linear search in which the first match wins, so a later parameter of the same name cannot be
// reached by name.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  // The sign is tested before the cast, since a negative layer cast to size_t would turn into a
  // huge index.
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string AnimatorController::Problem() const {
  if (layers.empty()) return "a controller needs at least one layer";
  for (const AnimatorLayer& layer : layers) {
    const std::string where = "layer " + layer.name;
    if (layer.states.empty()) return where + " has no states";
    if (layer.defaultState < 0 || static_cast<size_t>(layer.defaultState) >= layer.states.size()) {
      return where + " has no default state " + std::to_string(layer.defaultState);
    }
    // Returns an empty string for a sound transition. It captures the layer because target states
    // are indexes within that layer.
    auto check = [&](const AnimatorTransition& t, const std::string& from) -> std::string {
      if (t.to < 0 || static_cast<size_t>(t.to) >= layer.states.size()) return from + ": no state " + std::to_string(t.to);
      // NaN compares false with everything, so a plain test for below 0 would let it through;
      // isfinite catches it.
      if (!std::isfinite(t.duration) || t.duration < 0.0f) return from + ": the duration must be 0 or more";
      if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f)) return from + ": the exit time must be 0 or more";
      if (t.conditions.empty() && !t.hasExitTime) return from + ": a transition needs a condition or an exit time";
      for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= parameters.size()) return from + ": no parameter " + std::to_string(c.parameter);
        // Must follow the range check above, as it indexes parameters.
        if (!ModeFits(c.mode, parameters[static_cast<size_t>(c.parameter)].type)) {
          return from + ": the condition does not fit the type of parameter " + parameters[static_cast<size_t>(c.parameter)].name;
        }
      }
      return {};
    };
    for (const AnimatorState& s : layer.states) {
      if (!std::isfinite(s.speed)) return where + " state " + s.name + ": the speed is not finite";
      for (const AnimatorTransition& t : s.transitions) {
        if (std::string p = check(t, where + " state " + s.name); !p.empty()) return p;
      }
    }
    for (const AnimatorTransition& t : layer.anyStateTransitions) {
      if (std::string p = check(t, where + " any state"); !p.empty()) return p;
    }
  }
  return {};
}

}  // namespace engine
