#pragma once
// AnimatorController: the data of an animator: named parameters (bool, int, trigger), and layers of
// states, each state playing a pose clip, with transitions between states on parameter conditions.
// Layer 0 is the base; higher layers override the bones their clips key, by the layer's weight.
//
// A transition fires when all its conditions hold and, if it has an exit time, once the state has
// played that far (normalised time: 1 is one run of the clip). On a looping state an exit time
// below 1 holds once per loop, in the frame that passes it; otherwise from that time on. The
// triggers a transition tests are consumed when it fires. "Any state" transitions are tried first,
// from whatever state the layer is in. At most one transition starts per layer and frame, and a
// transition in progress is not interrupted.
//
// In files (".controller.json"):
//   {"parameters": [{"name": "GameStarted", "type": "bool", "default": false},
//                   {"name": "JumpIndex", "type": "int"}, {"name": "Reset", "type": "trigger"}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "animation/diver_idle.clip.json", "speed": 1,
//                            "transitions": [{"to": "Run", "duration": 0.2,
//                                             "conditions": [{"parameter": "GameStarted", "is": true}]}]}],
//                "anyState": [{"to": "Idle", "conditions": [{"parameter": "Reset"}]}]}]}
// Conditions: bool {"parameter", "is": true|false}; int {"parameter", one of "equals", "notEquals",
// "greater", "less": n}; trigger {"parameter"}. A transition has "to", optional "duration" (blend
// seconds, default 0.25), "exitTime", "conditions", and on any-state ones "canTransitionToSelf"
// (default true). It needs a condition or an exit time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/data/asset.h"

namespace engine {

enum class ParameterType : uint8_t { Bool, Int, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  int defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class ConditionMode : uint8_t { If, IfNot, Equals, NotEqual, Greater, Less, Trigger };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  int threshold = 0;  // for the int modes
};

struct AnimatorTransition {
  int to = 0;  // state index in the same layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;  // seconds of blending
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  Asset<AnimationClip> clip;  // none: the state poses nothing and lasts one second
  float speed = 1.0f;
  std::vector<AnimatorTransition> transitions;

  float Length() const { return clip && clip->length > 0.0f ? clip->length : 1.0f; }
  bool Loops() const { return clip && clip->loop; }
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
};

class AnimatorController {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Indexes by name, -1 when absent.
  int FindParameter(std::string_view name) const;
  int FindLayer(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;

  // A description of the first thing wrong (an index out of range, a condition on a parameter of
  // another type, a transition with neither condition nor exit time...), or empty.
  std::string Problem() const;
};

}  // namespace engine
