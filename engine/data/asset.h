#pragma once
// Asset<T>: a shared, named, read-only handle to something loaded from a file below assets/ (a curve,
// a data asset, a mesh, a sound clip, a prefab). Copies share one loaded value; in a file the handle is
// written as the file's name below the asset root, e.g. "sounds/shot.wav". An empty handle is null.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace engine {

class AssetLibrary;

namespace detail {
// One loaded file, shared by every handle to it.
struct AssetRecord {
  std::string name;
  std::type_index type;
  std::shared_ptr<const void> value;
};
[[noreturn]] void ThrowEmptyAsset(std::type_index type);
[[noreturn]] void ThrowAssetTypeMismatch(const std::string& name, std::type_index wanted);
}  // namespace detail

template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::nullptr_t) {}
  explicit Asset(std::shared_ptr<const detail::AssetRecord> record) : record_(std::move(record)) {
    if (!record_) return;
    if (record_->type != std::type_index(typeid(T))) detail::ThrowAssetTypeMismatch(record_->name, typeid(T));
    value_ = static_cast<const T*>(record_->value.get());
  }
  // A handle to a value made in code (procedural assets, tests); the name is what a file would hold.
  static Asset Make(std::string name, std::shared_ptr<const T> value) {
    return Asset(std::make_shared<const detail::AssetRecord>(
        detail::AssetRecord{std::move(name), std::type_index(typeid(T)), std::move(value)}));
  }

  // The name below the asset root ("sounds/shot.wav"); empty for a null handle.
  const std::string& Name() const {
    static const std::string none;
    return record_ ? record_->name : none;
  }
  const T* Get() const { return value_; }
  const T& operator*() const { return *operator->(); }
  const T* operator->() const {
    if (!value_) detail::ThrowEmptyAsset(typeid(T));
    return value_;
  }
  explicit operator bool() const { return value_ != nullptr; }
  bool operator==(const Asset& other) const { return value_ == other.value_; }
  const std::shared_ptr<const detail::AssetRecord>& Record() const { return record_; }

 private:
  std::shared_ptr<const detail::AssetRecord> record_;
  const T* value_ = nullptr;
};

// Loads (once) and returns the named asset of the given type from a library; DataError when the file
// is missing, of another type or broken. The typed form is AssetLibrary::Load<T>.
std::shared_ptr<const detail::AssetRecord> LoadAssetRecord(AssetLibrary& library, std::string_view name,
                                                           std::type_index type);

}  // namespace engine
