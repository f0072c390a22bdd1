#pragma once
// The scene references of one file being parsed: paths noted while its fields are read, resolved
// against the objects an instantiation makes once the whole file is known.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_error.h"
#include "engine/data/field_context.h"
#include "engine/data/prefab.h"

namespace engine {

// The object a path leads to from `owner` (-1: from the roots), or -1 with the reason in `why`
// (left empty when the path runs into a placeholder, whose own failure is reported already).
int32_t ResolveObjectPath(const std::vector<PrefabObjectShape>& objects, const std::vector<uint32_t>& roots,
                          int32_t owner, std::string_view path, std::string& why);

class FileReferences final : public ReferenceCollector {
 public:
  // The object whose fields are being read: relative paths start there.
  void SetOwner(uint32_t object) { owner_ = object; }
  int32_t Add(std::string path, ReferenceRequirement requirement, const FieldContext& ctx) override;
  // Per slot, the index of its target; problems for paths that lead nowhere or to the wrong object.
  std::vector<uint32_t> Resolve(const std::vector<PrefabObjectShape>& objects, const std::vector<uint32_t>& roots,
                                std::vector<DataProblem>& problems) const;

 private:
  struct Pending {
    std::string path;
    ReferenceRequirement requirement;
    uint32_t owner;
    std::string file;
    std::string where;
  };
  std::vector<Pending> pending_;
  uint32_t owner_ = 0;
};

}  // namespace engine
