/*
 * Turns JSON into animation curves and back, both for curves embedded in other data and for
 * standalone curve assets. Reading works down from the curve to its keys to their numbers, and
 * problems go to the shared FieldContext instead of ending at the first bad key, so one pass can
 * list several mistakes. Keys gather in a local list that replaces the output only once every key
 * has passed. The asset loader runs the same reader and turns the collected problems into one
 * exception.
 */
#include "engine/animation/curve_json.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/data/registry.h"

namespace engine {
namespace {

bool ReadNumber(const nlohmann::json& json, float& out, FieldContext& ctx) {
  if (!json.is_number()) {
    ctx.Expected("a number", json);
    return false;
  }
  out = json.get<float>();
  // A value such as 1e300 is a valid JSON number but does not fit a float, so the check follows
  // the narrowing. `out` is already overwritten by then, and callers must drop it on false.
  if (!std::isfinite(out)) {
    ctx.Error("the number is out of range");
    return false;
  }
  return true;
}

bool ReadKey(const nlohmann::json& json, Keyframe& key, FieldContext& ctx) {
  if (json.is_array()) {
    // The two-number form leaves both tangents as they were in `key`.
    if (json.size() != 2 && json.size() != 4) {
      ctx.Expected("a key [time, value] or [time, value, inTangent, outTangent]", json);
      return false;
    }
    float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    bool ok = true;
    for (size_t i = 0; i < json.size(); ++i) {
      auto scope = ctx.Enter(i);
      // ReadNumber stands before `&& ok` so that it still runs after a failure; the other way
      // round, only the first bad number would be reported.
      ok = ReadNumber(json[i], *parts[i], ctx) && ok;
    }
    return ok;
  }
  if (!json.is_object()) {
    ctx.Expected("a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}", json);
    return false;
  }
  bool ok = true;
  for (const auto& [name, value] : json.items()) {
    float* target = name == "time"         ? &key.time
                    : name == "value"      ? &key.value
                    : name == "inTangent"  ? &key.inTangent
                    : name == "outTangent" ? &key.outTangent
                                           : nullptr;
    auto scope = ctx.Enter(name);
    if (!target) {
      ctx.Error("unknown member (a key has time, value, inTangent and outTangent)");
      ok = false;
      continue;
    }
    ok = ReadNumber(value, *target, ctx) && ok;
  }
  for (const char* required : {"time", "value"}) {
    if (!json.contains(required)) {
      ctx.Error(std::string("a key needs a \"") + required + "\"");
      ok = false;
    }
  }
  return ok;
}

}  // namespace

void ReadCurveJson(const nlohmann::json& json, AnimationCurve& out, FieldContext& ctx) {
  const nlohmann::json* keys = &json;
  std::unique_ptr<FieldContext::Scope> scope;
  if (json.is_object()) {
    for (const auto& [name, value] : json.items()) {
      if (name != "keys") {
        auto s = ctx.Enter(name);
        ctx.Error("unknown member (a curve has only \"keys\")");
      }
    }
    if (!json.contains("keys")) {
      ctx.Error("a curve needs \"keys\"");
      return;
    }
    keys = &json["keys"];
    // Held through a pointer so that the scope outlives this block and covers the errors reported
    // for the keys below.
    scope = std::make_unique<FieldContext::Scope>(ctx.Enter("keys"));
  }
  if (!keys->is_array()) {
    ctx.Expected("a curve: a list of keys, or {\"keys\": [...]}", *keys);
    return;
  }
  std::vector<Keyframe> read(keys->size());
  bool ok = true;
  for (size_t i = 0; i < keys->size(); ++i) {
    auto s = ctx.Enter(i);
    if (!ReadKey((*keys)[i], read[i], ctx)) {
      ok = false;
      continue;
    }
    // Times are compared only while no key has failed, since the previous time may not have been
    // read. Equal times fail too: 0, 1, 1 is reported at the third key. That clears `ok`, so a
    // curve gets at most one ordering error.
    if (i > 0 && ok && !(read[i - 1].time < read[i].time)) {
      auto t = ctx.Enter("time");
      ctx.Error("key times must rise: " + std::to_string(read[i].time) + " does not come after " +
                std::to_string(read[i - 1].time));
      ok = false;
    }
  }
  if (ok) out = AnimationCurve(std::move(read));
}

nlohmann::json WriteCurveJson(const AnimationCurve& curve) {
  nlohmann::json keys = nlohmann::json::array();
  for (const Keyframe& k : curve.Keys()) {
    keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
  }
  return {{"keys", std::move(keys)}};
}

namespace {

std::shared_ptr<AnimationCurve> LoadCurve(const AssetSource& source) {
  std::vector<DataProblem> problems;
  FieldContext ctx(source.DisplayName(), "", &problems, &source.Library());
  auto curve = std::make_shared<AnimationCurve>();
  ReadCurveJson(source.Json(), *curve, ctx);
  // Throwing after the whole read puts every problem into one DataError and keeps an incomplete
  // curve from being returned.
  if (!problems.empty()) throw DataError(std::move(problems));
  return curve;
}

}  // namespace

KELTRONA_REGISTER_VALUE(AnimationCurve, ReadCurveJson, WriteCurveJson);
KELTRONA_REGISTER_ASSET(AnimationCurve, ".curve.json", LoadCurve);

}  // namespace engine
