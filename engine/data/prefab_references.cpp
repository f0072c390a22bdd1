/*
 * Turns written scene paths into object indices. While a file is decoded, Add stores each
 * reference with its owner and place and returns a slot number; once all objects are known,
 * Resolve walks the paths and returns the targets in slot order. The walk itself,
 * ResolveObjectPath, also serves override keys and lookups by path, which differ only in the
 * starting object.
 */
#include "engine/data/prefab_references.h"

namespace engine {
namespace {

std::string PathTo(const std::vector<PrefabObjectShape>& objects, int32_t index) {
  std::string path;
  for (int32_t i = index; i >= 0; i = objects[i].parent) path.insert(0, "/" + objects[i].name);
  return path;
}

}  // namespace

// A negative owner starts at the roots. On failure the result is -1 and `why` holds the reason, or
// stays empty where there is nothing to add.
int32_t ResolveObjectPath(const std::vector<PrefabObjectShape>& objects, const std::vector<uint32_t>& roots,
                          int32_t owner, std::string_view path, std::string& why) {
  why.clear();
  int32_t at = owner;
  bool fromRoots = owner < 0;
  if (!path.empty() && path.front() == '/') {
    fromRoots = true;
    at = -1;
    path.remove_prefix(1);
  }
  if (path.empty()) {
    if (fromRoots) why = "a path needs at least a root's name";
    return fromRoots ? -1 : at;
  }
  size_t start = 0;
  // For "A/" the last round begins at the very end and finds an empty part, which is let through;
  // an empty part earlier, as in "A//B", is an error.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") {
      if (part.empty() && slash != path.size()) {
        why = "the path has an empty step";
        return -1;
      }
      continue;
    }
    // What lies below is unknown, so the walk gives up with `why` empty, which Resolve takes as
    // nothing to report.
    if (at >= 0 && objects[at].placeholder) return -1;
    if (part == "..") {
      if (at < 0 || objects[at].parent < 0) {
        why = "the path leads above the file's roots";
        return -1;
      }
      at = objects[at].parent;
      continue;
    }
    int32_t found = -1;
    if (at < 0 && fromRoots) {
      for (uint32_t r : roots) {
        if (objects[r].name == part) {
          found = static_cast<int32_t>(r);
          break;
        }
      }
      if (found < 0) why = "the file has no root \"" + std::string(part) + "\"";
    } else if (at >= 0) {
      for (uint32_t c : objects[at].children) {
        if (objects[c].name == part) {
          found = static_cast<int32_t>(c);
          break;
        }
      }
      if (found < 0) why = PathTo(objects, at) + " has no child \"" + std::string(part) + "\"";
    }
    if (found < 0) return -1;
    at = found;
  }
  return at;
}

int32_t FileReferences::Add(std::string path, ReferenceRequirement requirement, const FieldContext& ctx) {
  // Owner and place are copied now, since both change as reading moves on.
  pending_.push_back(Pending{std::move(path), std::move(requirement), owner_, ctx.File(), ctx.Where()});
  return static_cast<int32_t>(pending_.size() - 1);
}

std::vector<uint32_t> FileReferences::Resolve(const std::vector<PrefabObjectShape>& objects,
                                              const std::vector<uint32_t>& roots,
                                              std::vector<DataProblem>& problems) const {
  // Failed references keep a 0 so that later slots do not shift.
  std::vector<uint32_t> targets(pending_.size(), 0);
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    std::string why;
    const int32_t target = ResolveObjectPath(objects, roots, static_cast<int32_t>(p.owner), p.path, why);
    if (target < 0) {
      if (!why.empty()) problems.push_back({p.file, p.where, "the path \"" + p.path + "\" leads nowhere: " + why});
      continue;
    }
    targets[i] = static_cast<uint32_t>(target);
    // Without a requirement the object is enough; a placeholder's components are not known, so
    // they are not judged.
    if (!p.requirement.accepts || objects[target].placeholder) continue;
    bool fits = false;
    for (const ComponentTypeInfo* type : objects[target].components) {
      if (type && p.requirement.accepts(*type)) {
        fits = true;
        break;
      }
    }
    if (!fits) {
      problems.push_back({p.file, p.where,
                          "the path \"" + p.path + "\" leads to " + PathTo(objects, target) + ", which has no " +
                              p.requirement.componentName});
    }
  }
  return targets;
}

}  // namespace engine
