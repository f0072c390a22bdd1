#pragma once
// Checking the assets: every file under a folder is loaded (scenes and prefabs are also built, with
// no hooks run, so rules can look at their components), and then the registered designer rules run.
//
// A rule for each file, registered in the .cpp of what it checks:
//
//   void CheckZones(const engine::CheckedFile& file, engine::CheckReport& report) {
//     for (engine::SceneObject* root : file.Roots())
//       for (MoveModifier* zone : root->GetComponentsInChildren<MoveModifier>(true))
//         if (zone->GetTransform().ChildCount() == 0) report.Error(file, zone->Owner(), "MoveModifier", "needs an aim target child");
//   }
//   KELTRONA_REGISTER_CHECK(CheckZones);
//
// and rules over all files at once ("at least two level templates"):
//
//   void CheckLevels(const std::vector<engine::CheckedFile>& files, engine::CheckReport& report);
//   KELTRONA_REGISTER_SET_CHECK(CheckLevels);

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/data/asset.h"
#include "engine/data/data_error.h"

namespace engine {

class AssetLibrary;

// One file that loaded.
class CheckedFile {
 public:
  CheckedFile(std::string name, std::string displayName, std::shared_ptr<const detail::AssetRecord> asset,
              std::vector<SceneObject*> roots)
      : name_(std::move(name)), displayName_(std::move(displayName)), asset_(std::move(asset)), roots_(std::move(roots)) {}

  const std::string& Name() const { return name_; }  // below the asset root
  const std::string& DisplayName() const { return displayName_; }
  // The loaded value as T, or null when the file holds something else.
  template <class T>
  const T* As() const {
    return asset_ && asset_->type == std::type_index(typeid(T)) ? static_cast<const T*>(asset_->value.get()) : nullptr;
  }
  template <class T>
  Asset<T> Handle() const {
    return As<T>() ? Asset<T>(asset_) : Asset<T>();
  }
  // For scene and prefab files: the roots of a dormant instance (no hook has run); else empty.
  const std::vector<SceneObject*>& Roots() const { return roots_; }

 private:
  std::string name_;
  std::string displayName_;
  std::shared_ptr<const detail::AssetRecord> asset_;
  std::vector<SceneObject*> roots_;
};

class CheckReport {
 public:
  // "file: /Path/To/Object Type.field: message"; `field` may be a type, "Type.field" or empty.
  void Error(const CheckedFile& file, const SceneObject& object, std::string_view field, std::string message);
  void Error(const CheckedFile& file, std::string where, std::string message);
  void Add(DataProblem problem);
  const std::vector<DataProblem>& Problems() const { return problems_; }

 private:
  std::vector<DataProblem> problems_;
};

using FileCheck = void (*)(const CheckedFile&, CheckReport&);
using SetCheck = void (*)(const std::vector<CheckedFile>&, CheckReport&);

namespace detail {
struct CheckRegistrar {
  CheckRegistrar(const char* name, FileCheck check);
  CheckRegistrar(const char* name, SetCheck check);
};
}  // namespace detail

// Loads every file below the library's root and runs every rule; the problems, each once, in file
// order. Files whose names start with "." and ".md" notes are skipped; any other file needs a loader.
std::vector<DataProblem> CheckAssets(AssetLibrary& library);

}  // namespace engine

#define KELTRONA_REGISTER_CHECK(function)                                                                      \
  [[maybe_unused]] static const ::engine::detail::CheckRegistrar KELTRONA_DATA_CONCAT(keltronaCheck_, __LINE__) { \
    #function, static_cast<::engine::FileCheck>(&function)                                                     \
  }
#define KELTRONA_REGISTER_SET_CHECK(function)                                                                  \
  [[maybe_unused]] static const ::engine::detail::CheckRegistrar KELTRONA_DATA_CONCAT(keltronaCheck_, __LINE__) { \
    #function, static_cast<::engine::SetCheck>(&function)                                                      \
  }
#ifndef KELTRONA_DATA_CONCAT
#define KELTRONA_DATA_CONCAT_INNER(a, b) a##b
#define KELTRONA_DATA_CONCAT(a, b) KELTRONA_DATA_CONCAT_INNER(a, b)
#endif
