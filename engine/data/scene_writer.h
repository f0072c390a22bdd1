#pragma once
// Writing live objects in the file format: every object with its settings, transform, registered
// components (all their fields) and children. Values equal to the defaults of the format are left
// out of the object's own settings; component fields are always written.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/data/field_kinds.h"

namespace engine {

class ComponentTypeInfo;

// Names references by their path from the given roots, as the file of those roots would.
class TreeWriteContext final : public WriteContext {
 public:
  explicit TreeWriteContext(std::vector<const SceneObject*> roots) : roots_(std::move(roots)) {}
  std::string PathOf(const SceneObject& object) const override;

 private:
  std::vector<const SceneObject*> roots_;
};

// The file content for these roots: one object, or a list when there are several. A DataError for
// a component whose type is not registered or a reference that leaves the written objects.
nlohmann::ordered_json WriteTree(const std::vector<const SceneObject*>& roots);

// The fields of one component as the file holds them (its "type" first).
nlohmann::ordered_json WriteComponent(const Component& component, const WriteContext& ctx);

}  // namespace engine
