/*
 * Turns asset names into shared, cached records. The public loads make the name canonical and
 * match its ending to a registered type; the private Load then looks in cache_, reads the file and
 * runs the type's loader. A loader may ask for further assets, so Load can run inside itself:
 * loading_ holds the chain of open files, and refusedByHoldingDepth_ carries a refusal outwards
 * along it. Load and TryLoad report through a Failure, which LoadRecord and LoadAny turn into a
 * DataError.
 */
#include "engine/data/asset_library.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/data/asset_source.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

std::string EndingsOf(const AssetTypeInfo& type) {
  std::string text;
  for (const std::string& e : type.endings) text += (text.empty() ? "" : " or ") + e;
  return text;
}

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root, std::string displayRoot)
    : root_(std::move(root)), displayRoot_(std::move(displayRoot)) {
  // Works on the members, as the parameters have been moved from. Trailing slashes then go,
  // "assets//" becoming "assets", because DisplayName adds its own.
  if (displayRoot_.empty()) displayRoot_ = root_.generic_string();
  while (displayRoot_.size() > 1 && displayRoot_.back() == '/') displayRoot_.pop_back();
}

std::string AssetLibrary::DisplayName(std::string_view name) const {
  return displayRoot_.empty() ? std::string(name) : displayRoot_ + "/" + std::string(name);
}

std::string AssetLibrary::NormalName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return "";
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view part = name.substr(start, slash - start);
    // Each ".." removes the part before it: "a/b/../../c" ends as "c", while "a/../../c" finds
    // nothing left to remove and is refused. A name that cancels out completely, like "a/..", also
    // comes back empty and so counts as refused.
    if (part == "..") {
      if (parts.empty()) return "";  // above the asset folder
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string normal;
  for (std::string_view p : parts) {
    if (!normal.empty()) normal += '/';
    normal += p;
  }
  return normal;
}

std::shared_ptr<const detail::AssetRecord> AssetLibrary::TryLoad(std::string_view name, std::type_index type,
                                                                 Failure& failure) {
  const std::string normal = NormalName(name);
  if (normal.empty()) {
    failure.reason = "\"" + std::string(name) + "\" is not an asset name (a relative path below the asset folder)";
    return nullptr;
  }
  const AssetTypeInfo* wanted = AssetTypeRegistry::Find(type);
  if (!wanted) {
    failure.reason = "no loader is registered for " + detail::TypeDisplayName(type) + " files";
    return nullptr;
  }
  // The ending alone decides the type, which is why cache_ can be keyed by name without the type.
  if (AssetTypeRegistry::ForFile(normal) != wanted) {
    failure.reason = normal + " is not a " + wanted->name + " file (those end in " + EndingsOf(*wanted) + ")";
    return nullptr;
  }
  return Load(normal, *wanted, failure);
}

std::shared_ptr<const detail::AssetRecord> AssetLibrary::LoadRecord(std::string_view name, std::type_index type) {
  Failure failure;
  auto record = TryLoad(name, type, failure);
  if (record) return record;
  // A reason concerns the file as a whole and needs the display name added; problems already carry
  // their own file and place.
  if (!failure.reason.empty()) throw DataError(DisplayName(name), "", failure.reason);
  throw DataError(std::move(failure.problems));
}

std::shared_ptr<const detail::AssetRecord> AssetLibrary::LoadAny(std::string_view name) {
  const std::string normal = NormalName(name);
  if (normal.empty()) throw DataError(DisplayName(name), "", "not an asset name (a relative path below the asset folder)");
  const AssetTypeInfo* type = AssetTypeRegistry::ForFile(normal);
  if (!type) {
    std::string known;
    for (const AssetTypeInfo* t : AssetTypeRegistry::All()) known += (known.empty() ? "" : ", ") + EndingsOf(*t);
    throw DataError(DisplayName(normal), "", "no loader is registered for this kind of file (known endings: " + known + ")");
  }
  Failure failure;
  auto record = Load(normal, *type, failure);
  if (record) return record;
  if (!failure.reason.empty()) throw DataError(DisplayName(normal), "", failure.reason);
  throw DataError(std::move(failure.problems));
}

std::shared_ptr<const detail::AssetRecord> AssetLibrary::Load(const std::string& name, const AssetTypeInfo& type,
                                                              Failure& failure) {
  if (auto it = cache_.find(name); it != cache_.end()) {
    if (it->second.loading) {
      // The file is being loaded further up: it (indirectly) contains itself.
      std::string chain;
      // The chain starts at the first use of the name: with a, b and c loading, a request for b
      // reads "cycle: b -> c -> b".
      auto first = std::find(loading_.begin(), loading_.end(), name);
      for (auto p = first; p != loading_.end(); ++p) chain += *p + " -> ";
      failure.reason = "cycle: " + chain + name;
      return nullptr;
    }
    if (!it->second.record) failure = it->second.failure;
    return it->second.record;
  }

  const std::filesystem::path path = root_ / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // The missing file is remembered, so one created later is seen only after Forget or Clear.
    Entry& entry = cache_[name];
    entry.failure.reason = "missing asset file " + name;
    failure = entry.failure;
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that could not be opened ends up here, as the stream is then failed but not at its end.
  if (!in && !in.eof()) {
    Entry& entry = cache_[name];
    entry.failure.reason = "cannot read " + name;
    failure = entry.failure;
    return nullptr;
  }

  if (loading_.size() >= kMaxLoadDepth) {
    // Not remembered: the file may be fine on its own, nearer the top of a chain.
    failure.reason = "files nest more than " + std::to_string(kMaxLoadDepth) + " deep (" + loading_.front() +
                     " -> ... -> " + loading_.back() + " -> " + name + ")";
    return nullptr;
  }
  // Marked before the loader runs, so that a nested request for the same name is caught as a cycle
  // instead of recursing.
  cache_[name].loading = true;
  loading_.push_back(name);
  // Saved and cleared so that after the loader the flag speaks only for this file and what it
  // loaded. The two values are joined again below, so the file that asked for this one learns of
  // the refusal too.
  const bool refusedAbove = refusedByHoldingDepth_;
  refusedByHoldingDepth_ = false;
  Failure result;
  std::shared_ptr<const void> value;
  try {
    AssetSource source(*this, name, path, DisplayName(name), bytes.str());
    value = type.load(source);
    if (!value) result.problems.push_back({DisplayName(name), "", "the " + type.name + " loader gave nothing"});
  } catch (const DataError& e) {
    // A DataError keeps its located problems; other standard exceptions become a single problem
    // under this file's name.
    result.problems = e.Problems();
  } catch (const std::exception& e) {
    result.problems.push_back({DisplayName(name), "", e.what()});
  }
  loading_.pop_back();
  const bool refusedHere = refusedByHoldingDepth_;
  refusedByHoldingDepth_ = refusedAbove || refusedHere;
  // References into an unordered_map stay valid while nested loads insert, but look it up again anyway.
  Entry& entry = cache_[name];
  entry.loading = false;
  if (value) {
    entry.record = std::make_shared<const detail::AssetRecord>(detail::AssetRecord{name, type.type, std::move(value)});
    return entry.record;
  }
  if (refusedHere) {
    // Erased, since an entry left without a record would be answered as a remembered failure next
    // time. The reference entry is dead from here on.
    cache_.erase(name);
    failure = std::move(result);
    return nullptr;
  }
  // Copied before the move; in the other order the cache would keep an empty failure.
  entry.failure = result;
  failure = std::move(result);
  return nullptr;
}

// Drops one entry, be it a record or a failure. Handles and files that already share the old
// record keep it alive and unchanged. An entry still loading stays, as the cycle check depends on
// it.
void AssetLibrary::Forget(std::string_view name) {
  const std::string normal = NormalName(name);
  auto it = cache_.find(normal);
  if (it != cache_.end() && !it->second.loading) cache_.erase(it);
}

void AssetLibrary::Clear() {
  // Clearing in mid-load would lose the loading marks of the files in the chain.
  if (!loading_.empty()) throw std::logic_error("the asset library cannot be cleared while it is loading");
  cache_.clear();
}

}  // namespace engine
