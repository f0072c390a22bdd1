// Feeds arbitrary bytes to the scene and prefab loader as a file of the asset folder (it may name
// the real prefabs, meshes, sprites and sounds). What loads is instantiated in a headless engine and
// run for a few frames; then every component's fields are written back into the file, which must
// load again and hold what was written, and the whole tree is written out, which must load again
// and write out the same. Besides the sanitizers' checks, a failed load must say why, naming a
// file, in one line per problem.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/json_format.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"
#include "engine/data/scene_writer.h"
#include "engine/data/write_back.h"
#include "fuzz/fuzz_support.h"

namespace {

using engine::Component;
using engine::SceneObject;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kFile = "fuzz.json";
constexpr int kFrames = 3;
// Write-back reads and rewrites the file once per component: bounded, so one input stays fast.
constexpr size_t kMaxWrittenComponents = 12;

std::shared_ptr<const engine::Prefab> Load(engine::AssetLibrary& library, engine::AssetLibrary::Failure& failure) {
  library.Forget(kFile);
  auto record = library.TryLoad(kFile, std::type_index(typeid(engine::Prefab)), failure);
  if (!record) return nullptr;
  return std::static_pointer_cast<const engine::Prefab>(record->value);
}

// A file the engine wrote must load.
std::shared_ptr<const engine::Prefab> Reload(engine::AssetLibrary& library, const std::string& what) {
  engine::AssetLibrary::Failure failure;
  auto prefab = Load(library, failure);
  if (!prefab) fuzz::Fail(what + ":" + failure.reason + fuzz::Describe(failure.problems));
  return prefab;
}

// Where a component sits: its root, the child indices down to its object, its rank among the
// object's components of its type. Write-back finds components in the file the same way.
struct Place {
  size_t root = 0;
  std::vector<size_t> children;
  std::type_index type = typeid(void);
  size_t rank = 0;
};

std::string Describe(const Place& place) {
  std::string text = "root " + std::to_string(place.root);
  for (size_t c : place.children) text += "/" + std::to_string(c);
  return text + " " + engine::ComponentRegistry::Find(place.type)->Name() + "[" + std::to_string(place.rank) + "]";
}

void CollectComponents(const SceneObject& object, Place at, std::vector<std::pair<Place, const Component*>>& out) {
  std::vector<std::type_index> seen;
  for (const auto& c : object.Components()) {
    const Component& component = *c;
    const std::type_index type(typeid(component));
    at.type = type;
    at.rank = static_cast<size_t>(std::count(seen.begin(), seen.end(), type));
    seen.push_back(type);
    if (engine::ComponentRegistry::Find(type)) out.emplace_back(at, c.get());
  }
  const auto& children = object.GetTransform().Children();
  for (size_t i = 0; i < children.size(); ++i) {
    Place child = at;
    child.children.push_back(i);
    CollectComponents(children[i]->Owner(), child, out);
  }
}

const Component* Find(const std::vector<SceneObject*>& roots, const Place& place) {
  if (place.root >= roots.size()) return nullptr;
  const SceneObject* object = roots[place.root];
  for (size_t c : place.children) {
    const auto& children = object->GetTransform().Children();
    if (c >= children.size()) return nullptr;
    object = &children[c]->Owner();
  }
  size_t rank = 0;
  for (const auto& c : object->Components()) {
    const Component& component = *c;
    if (std::type_index(typeid(component)) == place.type && rank++ == place.rank) return &component;
  }
  return nullptr;
}

// Rotations are kept as quaternions and written as Euler angles, so a rotation written, read and
// written again may come out a few millionths of a degree off, or as other angles for the same
// turn: those compare as rotations. Everything else must be written the same to the last bit.
bool SameRotation(const OrderedJson& a, const OrderedJson& b) {
  auto euler = [](const OrderedJson& v, engine::Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      if (!v[static_cast<size_t>(i)].is_number()) return false;
      out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return true;
  };
  engine::Vec3 ea, eb;
  if (!euler(a, ea) || !euler(b, eb)) return false;
  return std::fabs(glm::dot(engine::Euler(ea), engine::Euler(eb))) >= 1.0f - 1e-6f;
}

bool SameWritten(const OrderedJson& a, const OrderedJson& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key()) return false;
      if (ia.key() == "rotation" ? !(ia.value() == ib.value() || SameRotation(ia.value(), ib.value()))
                                 : !SameWritten(ia.value(), ib.value())) {
        return false;
      }
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!SameWritten(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

std::vector<const SceneObject*> Const(const std::vector<SceneObject*>& roots) { return {roots.begin(), roots.end()}; }

// Builds the file without hooks in a fresh engine and hands its roots to `inspect`.
template <class F>
void WithDormant(const engine::Prefab& prefab, F&& inspect) {
  engine::Engine engine;
  inspect(engine::BuildDormant(prefab, engine.GetScene()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ClearLog();
  fuzz::WriteScratchFile(kFile, fuzz::Text(data, size));
  // A fresh library for each input, so no input depends on what an earlier one left in the cache.
  engine::AssetLibrary library(fuzz::ScratchAssets(), "fuzz-assets");
  engine::AssetLibrary::Failure failure;
  auto prefab = Load(library, failure);
  if (!prefab) {
    fuzz::CheckFailure(failure);
    return 0;
  }

  std::vector<std::pair<Place, OrderedJson>> written;  // what write-back put into the file
  OrderedJson tree;                                     // the whole tree as written after the frames
  bool haveTree = false;
  {
    engine::Engine engine;
    std::vector<engine::Ref<SceneObject>> roots;
    try {
      for (SceneObject* root : engine::InstantiateAll(*prefab)) roots.emplace_back(root);
    } catch (const engine::DataError& e) {
      // Rules on a whole component (a camera's near plane beyond its far one) are checked when the
      // file is instantiated, not when it loads: the game reports such a file and stops, and so
      // does this, once the report is found to say why.
      fuzz::CheckProblems(e.Problems());
      return 0;
    }
    engine.RunFrames(kFrames);

    // Objects the frames destroyed are gone from the file's view too; the rest keep their places.
    std::vector<SceneObject*> live;
    for (const auto& r : roots) {
      if (r) live.push_back(r.Get());
    }
    if (live.size() != roots.size()) return 0;
    const engine::TreeWriteContext ctx(Const(live));
    std::vector<std::pair<Place, const Component*>> components;
    for (size_t i = 0; i < live.size(); ++i) CollectComponents(*live[i], Place{i, {}, typeid(void), 0}, components);
    if (components.size() > kMaxWrittenComponents) components.resize(kMaxWrittenComponents);
    for (const auto& [place, component] : components) {
      try {
        engine::WriteBackFields(library, kFile, live, *component);
        written.emplace_back(place, engine::WriteComponent(*component, ctx));
      } catch (const engine::DataError& e) {
        // A component that does not fit the file (added in code, say) or a value that cannot be
        // named in it (a reference out of the file): write-back refuses and leaves the file alone.
        fuzz::CheckProblems(e.Problems());
      }
    }
    try {
      tree = engine::WriteTree(Const(live));
      haveTree = true;
    } catch (const engine::DataError& e) {
      fuzz::CheckProblems(e.Problems());
    }
  }

  if (!written.empty()) {
    auto reloaded = Reload(library, "the file does not load after write-back");
    WithDormant(*reloaded, [&](const std::vector<SceneObject*>& roots) {
      const engine::TreeWriteContext ctx(Const(roots));
      for (const auto& [place, fields] : written) {
        const Component* again = Find(roots, place);
        fuzz::Require(again != nullptr, "write-back lost a component: " + Describe(place));
        const OrderedJson now = engine::WriteComponent(*again, ctx);
        fuzz::Require(now == fields, "write-back did not keep " + Describe(place) + ": wrote " + fields.dump() +
                                         ", reads back " + now.dump());
      }
    });
  }

  if (haveTree) {
    const std::string text = engine::FormatJson(tree);
    fuzz::WriteScratchFile(kFile, text);
    auto reloaded = Reload(library, "the written tree does not load (" + text + ")");
    WithDormant(*reloaded, [&](const std::vector<SceneObject*>& roots) {
      const OrderedJson again = engine::WriteTree(Const(roots));
      fuzz::Require(SameWritten(again, tree), "the written tree changes when loaded and written again:\n" + text + "\nbecomes\n" +
                                       engine::FormatJson(again));
    });
  }
  return 0;
}
