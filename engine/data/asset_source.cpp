/*
 * Carries one file's bytes to its loader and parses them as JSON on first demand. Json and TryJson
 * share the cached json_, so a document parsed by one is reused by the other.
 */
#include "engine/data/asset_source.h"

#include "engine/data/json_parse.h"

namespace engine {

AssetSource::AssetSource(AssetLibrary& library, std::string name, std::filesystem::path filePath,
                         std::string displayName, std::string bytes)
    : library_(&library),
      name_(std::move(name)),
      filePath_(std::move(filePath)),
      displayName_(std::move(displayName)),
      bytes_(std::move(bytes)) {}

const nlohmann::json& AssetSource::Json() const {
  // When parsing throws, json_ stays null, so a later call parses and throws again.
  if (!json_) json_ = std::make_unique<nlohmann::json>(ParseJsonStrict(bytes_, displayName_));
  return *json_;
}

const nlohmann::json* AssetSource::TryJson(JsonFailure& failure, nlohmann::json& partial) const {
  // A document parsed earlier is returned with failure and partial left untouched.
  if (json_) return json_.get();
  if (!TryParseJson(bytes_, partial, failure)) return nullptr;
  json_ = std::make_unique<nlohmann::json>(std::move(partial));
  // Success leaves partial as JSON null, so it holds content only after a failure.
  partial = nullptr;
  return json_.get();
}

void AssetSource::Fail(const std::string& message) const { throw DataError(displayName_, "", message); }

void AssetSource::Fail(std::string where, const std::string& message) const {
  throw DataError(displayName_, std::move(where), message);
}

}  // namespace engine
