// Scene references in fields: read as paths, kept as slots of the file's reference table.

#include "engine/data/field_kinds.h"

namespace engine {

int32_t ReadReferencePath(const nlohmann::json& json, ReferenceRequirement requirement, std::string_view expected,
                          FieldContext& ctx) {
  if (json.is_null()) return -1;
  if (!json.is_string()) {
    ctx.Expected(expected, json);
    return -1;
  }
  std::string path = json.get<std::string>();
  if (path.empty()) return -1;
  if (!ctx.References()) {
    ctx.Error("scene references belong in scene and prefab files, not here");
    return -1;
  }
  return ctx.References()->Add(std::move(path), std::move(requirement), ctx);
}

nlohmann::ordered_json WriteReferencePath(const SceneObject* target, const WriteContext& ctx) {
  if (!target) return nullptr;
  return ctx.PathOf(*target);
}

}  // namespace engine
