/*
 * Holds the non-template ends of asset handles, two throwing helpers and a forwarder to
 * AssetLibrary::LoadRecord, so that the templates in the headers can call them with AssetLibrary
 * only declared.
 */
#include "engine/data/asset.h"

#include "engine/data/asset_library.h"
#include "engine/data/field_kinds.h"

namespace engine {
namespace detail {

void ThrowEmptyAsset(std::type_index type) {
  throw std::runtime_error("use of an empty " + TypeDisplayName(type) + " asset handle");
}

void ThrowAssetTypeMismatch(const std::string& name, std::type_index wanted) {
  throw std::logic_error("asset " + name + " is not a " + TypeDisplayName(wanted));
}

}  // namespace detail

std::shared_ptr<const detail::AssetRecord> LoadAssetRecord(AssetLibrary& library, std::string_view name,
                                                           std::type_index type) {
  return library.LoadRecord(name, type);
}

}  // namespace engine
