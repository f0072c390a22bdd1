#pragma once
// AssetSource: what an asset loader gets for one file: its name below the asset root, its bytes, its
// parsed JSON (for .json files) and helpers that throw a DataError naming the file and the place.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/data/asset.h"
#include "engine/data/data_error.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_view.h"

namespace engine {

class AssetSource {
 public:
  AssetSource(AssetLibrary& library, std::string name, std::filesystem::path filePath, std::string displayName,
              std::string bytes);

  // "curves/dive.curve.json": the name files use for it.
  const std::string& Name() const { return name_; }
  const std::filesystem::path& FilePath() const { return filePath_; }
  // How messages name the file, e.g. "assets/curves/dive.curve.json".
  const std::string& DisplayName() const { return displayName_; }
  const std::string& Bytes() const { return bytes_; }

  // The file parsed as JSON (once); a DataError for a syntax error or a key given twice.
  const nlohmann::json& Json() const;
  // The same without throwing: null on failure, with what and where in `failure` and the part read
  // before the fault in `partial`, for loaders that name places in their own terms.
  const nlohmann::json* TryJson(JsonFailure& failure, nlohmann::json& partial) const;
  // The whole document as a view for typed reads with located errors.
  JsonView Root() const { return JsonView(Json(), displayName_, "", library_); }

  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void Fail(std::string where, const std::string& message) const;

  // Another asset this one refers to (a hat's mesh, say), loaded once and shared.
  template <class T>
  Asset<T> Load(std::string_view name) const {
    return Asset<T>(LoadAssetRecord(*library_, name, std::type_index(typeid(T))));
  }
  AssetLibrary& Library() const { return *library_; }

 private:
  AssetLibrary* library_;
  std::string name_;
  std::filesystem::path filePath_;
  std::string displayName_;
  std::string bytes_;
  mutable std::unique_ptr<nlohmann::json> json_;
};

}  // namespace engine
