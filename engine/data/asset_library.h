#pragma once
// AssetLibrary: the loader object for one asset folder. Every file is read once and shared by all
// handles to it; a failure is remembered too, so a broken file is reported the same way each time.
//
// Names are paths below the root with "/" ("sounds/shot.wav"); a name that leaves the folder, an
// absolute one or one with a ":" is refused. A file's type comes from its ending (registry.h).
// Messages name files as the display root joined with the name, e.g. "assets/levels/level1.json".

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/data_error.h"

namespace engine {

struct AssetTypeInfo;
class LaterWork;

// Files that load files (prefabs in prefabs) nest at most this deep: a deeper chain is damaged or
// hostile, and each level is a nested load on the stack.
inline constexpr size_t kMaxLoadDepth = 32;

class AssetLibrary {
 public:
  // displayRoot defaults to the root as given.
  explicit AssetLibrary(std::filesystem::path root, std::string displayRoot = "");
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::string DisplayName(std::string_view name) const;

  // Loads (once) the named asset as T; a DataError when the file is missing, not a T file or broken.
  template <class T>
  Asset<T> Load(std::string_view name) {
    return Asset<T>(LoadRecord(name, std::type_index(typeid(T))));
  }
  std::shared_ptr<const detail::AssetRecord> LoadRecord(std::string_view name, std::type_index type);
  // Loads with whatever type the file's ending names (`keltrona check` does this with every file).
  std::shared_ptr<const detail::AssetRecord> LoadAny(std::string_view name);

  // Why a load failed: `reason` is set when the name itself is at fault (missing file, wrong type,
  // bad name); `problems` holds what is wrong inside the file otherwise.
  struct Failure {
    std::string reason;
    std::vector<DataProblem> problems;
  };
  // As LoadRecord, but reports instead of throwing; null on failure.
  std::shared_ptr<const detail::AssetRecord> TryLoad(std::string_view name, std::type_index type, Failure& failure);

  // Drops a cached file (after it was written) or everything, so the next load reads it again.
  void Forget(std::string_view name);
  void Clear();

  // Where loaders may leave content the first frames can do without (LaterWork), to be made between
  // frames; none by default, so everything is made at load (headless runs, `keltrona check`, tests).
  void SetLaterWork(LaterWork* work) { later_ = work; }
  LaterWork* Later() const { return later_; }

  // A name made canonical ("a/./b/../c.json" -> "a/c.json"); empty when it is not allowed.
  static std::string NormalName(std::string_view name);

  // How deep the objects that hold the files being loaded now already nest. A prefab file's own
  // objects add to it: past the object depth limit the instance could never be made, and stopping
  // there keeps the recursion through a chain of deep files within the stack.
  int HoldingDepth() const { return holdingDepth_; }
  // Loads made while one of these lives happen below an object nesting `depth` levels deep.
  class HoldingScope {
   public:
    HoldingScope(AssetLibrary& library, int depth) : library_(library), depth_(depth) { library_.holdingDepth_ += depth_; }
    ~HoldingScope() { library_.holdingDepth_ -= depth_; }
    HoldingScope(const HoldingScope&) = delete;
    HoldingScope& operator=(const HoldingScope&) = delete;

   private:
    AssetLibrary& library_;
    int depth_;
  };
  // A loader refused something only because of where it is being loaded (HoldingDepth): the failure
  // is not remembered, as the file may be fine on its own.
  void NoteRefusedByHoldingDepth() { refusedByHoldingDepth_ = true; }

 private:
  struct Entry {
    std::shared_ptr<const detail::AssetRecord> record;
    Failure failure;
    bool loading = false;
  };
  std::shared_ptr<const detail::AssetRecord> Load(const std::string& name, const AssetTypeInfo& type, Failure& failure);

  std::filesystem::path root_;
  std::string displayRoot_;
  std::unordered_map<std::string, Entry> cache_;
  std::vector<std::string> loading_;  // the chain of files being loaded, to name a cycle
  int holdingDepth_ = 0;
  bool refusedByHoldingDepth_ = false;
  LaterWork* later_ = nullptr;
};

}  // namespace engine
