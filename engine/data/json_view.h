#pragma once
// JsonView: a read-only view of a place in a JSON file that remembers where it is, so a loader can
// say exactly what is wrong: "assets/hats/cap.hat.json: colors[2]: expected a number, got "red"".
// Every accessor throws a DataError naming the file and the place when the value does not fit.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/data_error.h"
#include "engine/data/field_kinds.h"

namespace engine {

class AssetLibrary;

class JsonView {
 public:
  JsonView(const nlohmann::json& value, std::string file, std::string path = "", AssetLibrary* library = nullptr)
      : value_(&value), file_(std::move(file)), path_(std::move(path)), library_(library) {}

  const nlohmann::json& Json() const { return *value_; }
  const std::string& File() const { return file_; }
  // The place inside the file, as "keys[2].time" (empty for the whole file).
  const std::string& Path() const { return path_; }

  bool IsNull() const { return value_->is_null(); }
  bool IsObject() const { return value_->is_object(); }
  bool IsArray() const { return value_->is_array(); }
  bool Has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

  // The member (an error when this is not an object or the member is absent) or the element.
  JsonView operator[](std::string_view key) const;
  JsonView operator[](size_t index) const;
  // The elements of a list; an error unless this is one.
  std::vector<JsonView> Elements() const;
  // The members of an object in key order; an error unless this is one.
  std::vector<std::pair<std::string, JsonView>> Members() const;
  // An error naming the first member that is not among the allowed keys.
  void AllowOnly(std::initializer_list<std::string_view> keys) const;

  // Values of any field kind without scene references (see field_kinds.h).
  template <class V>
  V As() const {
    V out{};
    FieldContext ctx(file_, path_, nullptr, library_);
    ctx.Read(*value_, out);
    return out;
  }
  bool Bool() const { return As<bool>(); }
  int Int() const { return As<int>(); }
  float Float() const { return As<float>(); }
  std::string String() const { return As<std::string>(); }
  // An optional member: the fallback when absent, else the member read as V.
  template <class V>
  V Get(std::string_view key, V fallback) const {
    return Has(key) ? (*this)[key].template As<V>() : std::move(fallback);
  }

  [[noreturn]] void Fail(const std::string& message) const;

 private:
  std::string Child(std::string_view key) const;
  std::string Child(size_t index) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
  AssetLibrary* library_;
};

}  // namespace engine
