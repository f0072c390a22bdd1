/*
 * Checks the shape of JSON values for the animation loaders and reports mismatches through the
 * FieldContext instead of throwing.
 */
#include "engine/animation/animation_json.h"

#include <algorithm>

namespace engine::detail {

bool ExpectObject(const nlohmann::json& json, std::string_view what, std::initializer_list<std::string_view> allowed,
                  FieldContext& ctx) {
  if (!json.is_object()) {
    ctx.Expected(what, json);
    return false;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
      // The scope puts the member's name into the reported place until this pass of the loop ends.
      auto scope = ctx.Enter(it.key());
      std::string names;
      for (std::string_view a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
      ctx.Error("unknown member (" + std::string(what) + " has " + names + ")");
    }
  }
  // Unknown members do not fail the object, so the caller still reads the known ones.
  return true;
}

bool ExpectArray(const nlohmann::json& json, std::string_view what, FieldContext& ctx) {
  if (json.is_array()) return true;
  ctx.Expected(what, json);
  return false;
}

}  // namespace engine::detail
