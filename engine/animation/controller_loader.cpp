// Loads ".controller.json" animator controllers, with every mistake named by its place in the file.

#include <cmath>
#include <memory>
#include <set>

#include "engine/animation/animation_json.h"
#include "engine/animation/animator_controller.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

using detail::ExpectArray;
using detail::ExpectObject;
using detail::ReadOptional;
using detail::ReadRequired;

// Turns the JSON into a controller, replacing names by indexes on the way. It reads on past
// mistakes where it can, so the controller may be incomplete once an error was reported;
// LoadController discards it then. Both references must outlive the reader.
class ControllerReader {
 public:
  ControllerReader(AnimatorController& out, FieldContext& ctx) : c_(out), ctx_(ctx) {}

  void Read(const nlohmann::json& root) {
    if (!ExpectObject(root, "a controller", {"parameters", "layers"}, ctx_)) return;
    if (root.contains("parameters")) {
      auto scope = ctx_.Enter("parameters");
      // Parameters come before layers whatever their order in the file, because conditions look up
      // their parameter in c_.
      ReadParameters(root["parameters"]);
    }
    if (!root.contains("layers")) {
      ctx_.Error("\"layers\" is missing");
      return;
    }
    auto scope = ctx_.Enter("layers");
    const nlohmann::json& layers = root["layers"];
    if (!ExpectArray(layers, "a list of layers", ctx_)) return;
    if (layers.empty()) ctx_.Error("a controller needs at least one layer");
    // Shared by all ReadLayer calls, to catch a layer name used twice.
    std::set<std::string> names;
    for (size_t i = 0; i < layers.size(); ++i) {
      auto at = ctx_.Enter(i);
      ReadLayer(layers[i], names);
    }
  }

 private:
  void ReadParameters(const nlohmann::json& list) {
    if (!ExpectArray(list, "a list of parameters", ctx_)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      auto at = ctx_.Enter(i);
      const nlohmann::json& p = list[i];
      if (!ExpectObject(p, "a parameter", {"name", "type", "default"}, ctx_)) continue;
      AnimatorParameter param;
      std::string type;
      // Read into two flags rather than joined with &&, so that a bad name does not hide a bad
      // type.
      const bool nameOk = ReadRequired(p, "name", param.name, ctx_);
      const bool typeOk = ReadRequired(p, "type", type, ctx_);
      if (!nameOk || !typeOk) continue;
      // The check runs against the parameters accepted so far, so the second of two equal names is
      // the one reported and dropped.
      if (c_.FindParameter(param.name) >= 0) {
        auto s = ctx_.Enter("name");
        ctx_.Error("parameter " + param.name + " is declared twice");
        continue;
      }
      if (type == "bool") {
        param.type = ParameterType::Bool;
        bool value = false;
        ReadOptional(p, "default", value, ctx_);
        // Defaults are ints for every type; a bool becomes 0 or 1.
        param.defaultValue = value ? 1 : 0;
      } else if (type == "int") {
        param.type = ParameterType::Int;
        ReadOptional(p, "default", param.defaultValue, ctx_);
      } else if (type == "trigger") {
        param.type = ParameterType::Trigger;
        // The mistake is reported but the trigger is still added below, so conditions that test it
        // do not cause further errors about an unknown parameter.
        if (p.contains("default")) {
          auto s = ctx_.Enter("default");
          ctx_.Error("a trigger has no default: it starts unset");
        }
      } else {
        auto s = ctx_.Enter("type");
        ctx_.Error("unknown parameter type \"" + type + "\" (bool, int or trigger)");
        // A parameter of unknown type is not added, so conditions that name it are reported as
        // well.
        continue;
      }
      c_.parameters.push_back(std::move(param));
    }
  }

  // Fills a local layer and appends it at the end. The early returns leave the layer out, but by
  // then its name is in layerNames.
  void ReadLayer(const nlohmann::json& l, std::set<std::string>& layerNames) {
    if (!ExpectObject(l, "a layer", {"name", "weight", "defaultState", "states", "anyState"}, ctx_)) return;
    AnimatorLayer layer;
    if (ReadRequired(l, "name", layer.name, ctx_) && !layerNames.insert(layer.name).second) {
      auto s = ctx_.Enter("name");
      ctx_.Error("layer " + layer.name + " is declared twice");
    }
    // The test is negated so that NaN, which compares false with both bounds, is refused too.
    if (ReadOptional(l, "weight", layer.defaultWeight, ctx_) && !(layer.defaultWeight >= 0.0f && layer.defaultWeight <= 1.0f)) {
      auto s = ctx_.Enter("weight");
      ctx_.Error("a layer weight lies within 0..1");
    }
    if (!l.contains("states")) {
      ctx_.Error("\"states\" is missing");
      return;
    }
    const nlohmann::json& states = l["states"];
    {
      auto s = ctx_.Enter("states");
      if (!ExpectArray(states, "a list of states", ctx_)) return;
      if (states.empty()) ctx_.Error("a layer needs at least one state");
      // Names first, so transitions may lead to states further down.
      for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState state;
        // Checked by hand and without an error, since ReadState reads the name again and reports
        // what is wrong with it. A state without a usable name still takes its place, so that
        // index i means the same state here and in the file.
        if (states[i].is_object() && states[i].contains("name") && states[i]["name"].is_string()) {
          state.name = states[i]["name"].get<std::string>();
        }
        layer.states.push_back(std::move(state));
      }
      // The second pass reads the states in full. The layer already has all its states, so the
      // vector does not grow and references into it stay valid.
      for (size_t i = 0; i < states.size(); ++i) {
        auto at = ctx_.Enter(i);
        ReadState(states[i], layer, i);
      }
    }
    std::string defaultState;
    // The contains test leaves defaultState at 0, the first state, when the key is absent, instead
    // of looking up an empty name.
    if (ReadOptional(l, "defaultState", defaultState, ctx_) && l.contains("defaultState")) {
      layer.defaultState = IndexOf(layer, defaultState);
      if (layer.defaultState < 0) {
        auto s = ctx_.Enter("defaultState");
        ctx_.Error("unknown state \"" + defaultState + "\"" + KnownStates(layer));
        layer.defaultState = 0;
      }
    }
    // Read after the states, whose names its transitions refer to.
    if (l.contains("anyState")) {
      auto s = ctx_.Enter("anyState");
      ReadTransitions(l["anyState"], layer, layer.anyStateTransitions, /*anyState=*/true);
    }
    c_.layers.push_back(std::move(layer));
  }

  // Fills the slot that ReadLayer made for this state; index must be its position both in the file
  // and in layer.states.
  void ReadState(const nlohmann::json& s, AnimatorLayer& layer, size_t index) {
    if (!ExpectObject(s, "a state", {"name", "clip", "speed", "transitions"}, ctx_)) return;
    AnimatorState& state = layer.states[index];
    if (ReadRequired(s, "name", state.name, ctx_)) {
      // Looks at earlier states alone. Later names are filled in already, so comparing with all of
      // them would report each pair twice.
      for (size_t j = 0; j < index; ++j) {
        if (layer.states[j].name == state.name) {
          auto at = ctx_.Enter("name");
          ctx_.Error("state " + state.name + " is declared twice in this layer");
        }
      }
    }
    std::string clip;
    // An empty clip name counts as no clip, which gives a state that poses nothing.
    if (ReadOptional(s, "clip", clip, ctx_) && !clip.empty()) {
      auto at = ctx_.Enter("clip");
      state.clip = ctx_.LoadAsset<AnimationClip>(clip);
    }
    // Negative speeds and 0 are accepted; infinity and NaN are not, as they would spoil the
    // layer's clock for good.
    if (ReadOptional(s, "speed", state.speed, ctx_) && !std::isfinite(state.speed)) {
      auto at = ctx_.Enter("speed");
      ctx_.Error("the speed must be a finite number");
    }
    if (s.contains("transitions")) {
      auto at = ctx_.Enter("transitions");
      ReadTransitions(s["transitions"], layer, state.transitions, /*anyState=*/false);
    }
  }

  // Serves both the states' own lists and a layer's any-state list. Good transitions are appended
  // in file order, which is the order the runtime tries them in. For a state's list, out lies
  // inside layer, which is fine because layer is just searched for state names here.
  void ReadTransitions(const nlohmann::json& list, const AnimatorLayer& layer, std::vector<AnimatorTransition>& out,
                       bool anyState) {
    if (!ExpectArray(list, "a list of transitions", ctx_)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      auto at = ctx_.Enter(i);
      const nlohmann::json& t = list[i];
      const bool ok = anyState
                          ? ExpectObject(t, "a transition", {"to", "duration", "exitTime", "conditions", "canTransitionToSelf"}, ctx_)
                          : ExpectObject(t, "a transition", {"to", "duration", "exitTime", "conditions"}, ctx_);
      if (!ok) continue;
      AnimatorTransition tr;
      std::string to;
      // Cleared by any mistake, while the remaining fields are still read so that their mistakes
      // are reported too.
      bool good = true;
      if (ReadRequired(t, "to", to, ctx_)) {
        tr.to = IndexOf(layer, to);
        if (tr.to < 0) {
          auto s = ctx_.Enter("to");
          ctx_.Error("unknown state \"" + to + "\"" + KnownStates(layer));
          good = false;
        }
      } else {
        good = false;
      }
      // 0 is allowed and means a switch without a blend.
      if (ReadOptional(t, "duration", tr.duration, ctx_) && !(tr.duration >= 0.0f && std::isfinite(tr.duration))) {
        auto s = ctx_.Enter("duration");
        ctx_.Error("the duration must be 0 or more seconds");
        good = false;
      }
      if (t.contains("exitTime")) {
        // Set by the key's presence, even if the value turns out to be wrong; the default exit
        // time of 1 alone does not make a transition wait.
        tr.hasExitTime = true;
        if (ReadOptional(t, "exitTime", tr.exitTime, ctx_) && !(tr.exitTime >= 0.0f && std::isfinite(tr.exitTime))) {
          auto s = ctx_.Enter("exitTime");
          ctx_.Error("the exit time must be 0 or more");
          good = false;
        }
      }
      ReadOptional(t, "canTransitionToSelf", tr.canTransitionToSelf, ctx_);
      if (t.contains("conditions")) {
        auto s = ctx_.Enter("conditions");
        // ReadConditions stands on the left of && so that it runs even when good is already false;
        // the other way round its errors would be lost.
        good = ReadConditions(t["conditions"], tr.conditions) && good;
      }
      // The test of good avoids a misleading second message: if the one condition was refused, the
      // list is empty too, but the real mistake has been reported.
      if (tr.conditions.empty() && !tr.hasExitTime && good) {
        ctx_.Error("a transition needs a condition or an exit time, or it would fire every frame");
        good = false;
      }
      if (good) out.push_back(std::move(tr));
    }
  }

  // Returns false if a single condition is bad, which makes the caller drop the whole transition.
  // Kept with the rest of its conditions, it would fire more easily than the file asks for.
  bool ReadConditions(const nlohmann::json& list, std::vector<AnimatorCondition>& out) {
    if (!ExpectArray(list, "a list of conditions", ctx_)) return false;
    bool allGood = true;
    for (size_t i = 0; i < list.size(); ++i) {
      auto at = ctx_.Enter(i);
      const nlohmann::json& c = list[i];
      if (!ExpectObject(c, "a condition", {"parameter", "is", "equals", "notEquals", "greater", "less"}, ctx_)) {
        allGood = false;
        continue;
      }
      std::string name;
      if (!ReadRequired(c, "parameter", name, ctx_)) {
        allGood = false;
        continue;
      }
      AnimatorCondition cond;
      cond.parameter = c_.FindParameter(name);
      if (cond.parameter < 0) {
        auto s = ctx_.Enter("parameter");
        ctx_.Error("unknown parameter \"" + name + "\"");
        allGood = false;
        continue;
      }
      // The parameter's type decides which tests are valid, so the parameter must be found first.
      if (!ReadCondition(c, c_.parameters[static_cast<size_t>(cond.parameter)], cond)) {
        allGood = false;
        continue;
      }
      out.push_back(cond);
    }
    return allGood;
  }

  // Sets the mode and, for ints, the threshold from the one test the condition holds. The caller
  // has set cond.parameter already.
  bool ReadCondition(const nlohmann::json& c, const AnimatorParameter& p, AnimatorCondition& cond) {
    static constexpr std::pair<const char*, ConditionMode> kIntModes[] = {
        {"equals", ConditionMode::Equals}, {"notEquals", ConditionMode::NotEqual},
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less}};
    int tests = 0;
    // Counts the test keys so that a condition with two is refused rather than half used. With
    // "greater": 1 and "less": 5 the count is 2 and an error follows; a range has to be written as
    // two conditions, which must both hold.
    for (const char* key : {"is", "equals", "notEquals", "greater", "less"}) tests += c.contains(key) ? 1 : 0;
    switch (p.type) {
      case ParameterType::Trigger:
        cond.mode = ConditionMode::Trigger;
        // A trigger condition names just the parameter, so any test key is a mistake.
        if (tests == 0) return true;
        ctx_.Error("trigger " + p.name + " is tested by being set; a trigger condition has no \"is\" or comparison");
        return false;
      case ParameterType::Bool: {
        bool is = true;
        // The count alone is not enough: a single "equals" also makes 1 but does not suit a bool.
        if (tests != 1 || !c.contains("is")) {
          ctx_.Error("bool " + p.name + " is tested with \"is\": true or false");
          return false;
        }
        if (!ReadOptional(c, "is", is, ctx_)) return false;
        cond.mode = is ? ConditionMode::If : ConditionMode::IfNot;
        return true;
      }
      case ParameterType::Int:
        if (tests != 1 || c.contains("is")) {
          ctx_.Error("int " + p.name + " is tested with one of \"equals\", \"notEquals\", \"greater\" or \"less\"");
          return false;
        }
        // Exactly one key is present by now and it is not "is", so the loop finds it and returns
        // from inside.
        for (const auto& [key, mode] : kIntModes) {
          if (!c.contains(key)) continue;
          cond.mode = mode;
          return ReadOptional(c, key, cond.threshold, ctx_);
        }
        return false;
    }
    return false;
  }

  // States without a name are passed over, so a search for an empty name gives -1 and not the
  // first unnamed state.
  static int IndexOf(const AnimatorLayer& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (!layer.states[i].name.empty() && layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Makes the hint added to unknown-state errors, such as " (this layer has Idle, Run)". It is
  // empty when no state has a name.
  static std::string KnownStates(const AnimatorLayer& layer) {
    std::string names;
    for (const AnimatorState& s : layer.states) {
      if (!s.name.empty()) names += (names.empty() ? "" : ", ") + s.name;
    }
    return names.empty() ? "" : " (this layer has " + names + ")";
  }

  AnimatorController& c_;
  FieldContext& ctx_;
};

// Reads the controller, then throws if anything was reported, with all the problems in one
// exception.
std::shared_ptr<AnimatorController> LoadController(const AssetSource& source) {
  std::vector<DataProblem> problems;
  FieldContext ctx(source.DisplayName(), "", &problems, &source.Library());
  auto controller = std::make_shared<AnimatorController>();
  ControllerReader(*controller, ctx).Read(source.Json());
  if (problems.empty()) {
    // Run when the reader found nothing, as a last check on the finished indexes. After earlier
    // errors the controller may lack layers or transitions, and its complaints could just be their
    // consequences.
    if (std::string p = controller->Problem(); !p.empty()) ctx.Error(p);
  }
  if (!problems.empty()) throw DataError(std::move(problems));
  return controller;
}

}  // namespace

// Connects files with this suffix to LoadController.
KELTRONA_REGISTER_ASSET(AnimatorController, ".controller.json", LoadController);

}  // namespace engine
