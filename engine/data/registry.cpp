/*
 * Keeps three process-wide tables, for component types, asset types and value types, which static
 * registrars fill and the rest of the engine searches by name, type or file ending. A registration
 * that clashes with an earlier one is noted as a line of text instead of thrown, and the earlier
 * one stays in force. RegistrationProblems() joins those notes and then checks the fields of the
 * registered components against the other two tables, so it gives a full answer only once all
 * registrars have run. TypeDisplayName() searches all three tables to name a type in messages.
 */
#include "engine/data/registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/scene.h"

namespace engine {
namespace {

// The vector owns the infos and both maps point into them. Each info sits behind its own
// unique_ptr, so these pointers stay valid when the vector grows.
struct ComponentStore {
  std::vector<std::unique_ptr<ComponentTypeInfo>> types;
  // std::less<> allows a lookup by string_view without building a string, and the map's order is
  // what makes All() come out sorted by name.
  std::map<std::string, const ComponentTypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const ComponentTypeInfo*> byType;
  std::vector<std::string> problems;
};
// The store is built on first call. Registrars are static objects in many .cpp files with no fixed
// order between them, so a plain global might not exist yet when the first one runs.
ComponentStore& Components() {
  static ComponentStore store;
  return store;
}

struct AssetStore {
  std::vector<std::unique_ptr<AssetTypeInfo>> types;
  std::vector<std::string> problems;
};
AssetStore& Assets() {
  static AssetStore store;
  return store;
}

struct ValueStore {
  // Entries are held by value. An unordered_map does not move its elements when it rehashes, so
  // the addresses FindValueType() hands out survive later registrations.
  std::unordered_map<std::type_index, detail::ValueTypeEntry> types;
  std::vector<std::string> problems;
};
ValueStore& Values() {
  static ValueStore store;
  return store;
}

bool EndsWith(std::string_view text, std::string_view ending) {
  // The size test must come first: with a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

}  // namespace

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
  const auto& byName = Components().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) {
  const auto& byType = Components().byType;
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::All() {
  std::vector<const ComponentTypeInfo*> all;
  for (const auto& [name, info] : Components().byName) all.push_back(info);
  return all;
}

const ComponentTypeInfo& ComponentRegistry::Add(std::unique_ptr<ComponentTypeInfo> info) {
  ComponentStore& store = Components();
  // Taken before the unique_ptr is moved below. The info itself stays where it is, so the
  // reference holds afterwards.
  const ComponentTypeInfo& ref = *info;
  if (store.byName.count(info->Name())) {
    store.problems.push_back("component name \"" + info->Name() + "\" is registered by two types; the first one is kept");
  } else if (store.byType.count(info->Type())) {
    store.problems.push_back("component type " + info->Name() + " is registered twice; the first one is kept");
  } else {
    store.byName.emplace(info->Name(), &ref);
    store.byType.emplace(info->Type(), &ref);
    // Reached only by an accepted type, so a rejected duplicate cannot change the order or name
    // the scene uses for the first one.
    Scene::SetExecutionOrder(info->Type(), info->ExecutionOrder());
    Scene::SetTypeName(info->Type(), info->Name());
  }
  // Rejected infos are stored as well, since the caller gets a reference to them; without a map
  // entry, Find() and All() never return them.
  store.types.push_back(std::move(info));
  return ref;
}

const AssetTypeInfo* AssetTypeRegistry::Find(std::type_index type) {
  for (const auto& t : Assets().types) {
    if (t->type == type) return t.get();
  }
  return nullptr;
}

const AssetTypeInfo* AssetTypeRegistry::ForFile(std::string_view fileName) {
  const AssetTypeInfo* best = nullptr;
  size_t bestLength = 0;
  for (const auto& t : Assets().types) {
    for (const std::string& ending : t->endings) {
      // For "hit.curve.json", ".json" matches with length 5 and ".curve.json" replaces it with
      // length 11, whichever was registered first. As the comparison is strict, an empty ending
      // never matches.
      if (ending.size() > bestLength && EndsWith(fileName, ending)) {
        best = t.get();
        bestLength = ending.size();
      }
    }
  }
  return best;
}

std::vector<const AssetTypeInfo*> AssetTypeRegistry::All() {
  std::vector<const AssetTypeInfo*> all;
  for (const auto& t : Assets().types) all.push_back(t.get());
  return all;
}

void AssetTypeRegistry::Add(std::string name, std::type_index type, std::string ending,
                            std::function<std::shared_ptr<const void>(const AssetSource&)> load) {
  AssetStore& store = Assets();
  for (const auto& t : store.types) {
    for (const std::string& e : t->endings) {
      // Endings are unique across all types, so ForFile() cannot meet two equally long matches.
      if (e == ending) {
        store.problems.push_back("file ending \"" + ending + "\" is claimed by " + t->name + " and " + name +
                                 "; the first one is kept");
        return;
      }
    }
  }
  // A type may own several endings (".wav" and ".ogg", say), registered one by one.
  for (auto& t : store.types) {
    if (t->type == type) {
      // Name and loader stay those of the type's first registration and serve the added ending
      // too.
      t->endings.push_back(std::move(ending));
      return;
    }
  }
  store.types.push_back(std::make_unique<AssetTypeInfo>(
      AssetTypeInfo{std::move(name), type, {std::move(ending)}, std::move(load)}));
}

std::vector<std::string> RegistrationProblems() {
  std::vector<std::string> problems = Components().problems;
  problems.insert(problems.end(), Assets().problems.begin(), Assets().problems.end());
  problems.insert(problems.end(), Values().problems.begin(), Values().problems.end());
  // These checks wait until now because a component may be registered before the value or asset
  // types its fields use.
  for (const ComponentTypeInfo* type : ComponentRegistry::All()) {
    for (const std::string& p : type->RegistrationProblems()) problems.push_back(type->Name() + ": " + p);
    for (const auto& field : type->Fields()) {
      detail::KindNeeds needs;
      field->Needs(needs);
      for (std::type_index v : needs.values) {
        if (!detail::FindValueType(v)) {
          problems.push_back(type->Name() + "." + field->Name() + ": the value type " + detail::TypeDisplayName(v) +
                             " has no registered reader (KELTRONA_REGISTER_VALUE)");
        }
      }
      for (std::type_index a : needs.assets) {
        if (!AssetTypeRegistry::Find(a)) {
          problems.push_back(type->Name() + "." + field->Name() + ": the asset type " + detail::TypeDisplayName(a) +
                             " has no registered loader (KELTRONA_REGISTER_ASSET)");
        }
      }
    }
  }
  return problems;
}

std::string AssetTypeDisplayName(std::type_index type) { return detail::TypeDisplayName(type); }

namespace detail {

std::string RegisteredName(std::string_view spelled) {
  while (!spelled.empty() && spelled.front() == ' ') spelled.remove_prefix(1);
  while (!spelled.empty() && spelled.back() == ' ') spelled.remove_suffix(1);
  const size_t colons = spelled.rfind("::");
  // "engine::BoxCollider" becomes "BoxCollider".
  if (colons != std::string_view::npos) spelled.remove_prefix(colons + 2);
  return std::string(spelled);
}

void AddValueType(std::string name, std::type_index type, AnyFunction read, AnyFunction write) {
  ValueStore& store = Values();
  if (store.types.count(type)) {
    store.problems.push_back("value type " + name + " is registered twice; the first one is kept");
    return;
  }
  // The function pointers are stored without their real type; the type index is the key that tells
  // a caller which reader and writer type to cast them back to before calling.
  store.types.emplace(type, ValueTypeEntry{std::move(name), read, write});
}

const ValueTypeEntry* FindValueType(std::type_index type) {
  const auto& types = Values().types;
  auto it = types.find(type);
  return it == types.end() ? nullptr : &it->second;
}

std::string TypeDisplayName(std::type_index type) {
  // Registered names win over the scene's name for the type, so messages use the word that files
  // use.
  if (const ComponentTypeInfo* c = ComponentRegistry::Find(type)) return c->Name();
  if (const ValueTypeEntry* v = FindValueType(type)) return v->name;
  if (const AssetTypeInfo* a = AssetTypeRegistry::Find(type)) return a->name;
  std::string name = Scene::TypeNameOf(type);
  // Template names are left whole: cutting "std::vector<engine::Vec3>" after its last "::" would
  // leave "Vec3>".
  if (name.find('<') == std::string::npos) name = RegisteredName(name);
  return name;
}

void ReportMissingValueType(std::type_index type, FieldContext& ctx) {
  ctx.Error("the value type " + TypeDisplayName(type) + " has no registered reader");
}

void ThrowMissingValueType(std::type_index type) {
  // There is no FieldContext to report to while writing. When this passes through
  // WriteComponent(), it becomes a DataError that names the object and field.
  throw std::logic_error("the value type " + TypeDisplayName(type) + " has no registered writer");
}

}  // namespace detail
}  // namespace engine
