#pragma once
// Helpers for the animation loaders: members of JSON objects read through a FieldContext, so every
// problem is reported with its place and a file lists all its mistakes at once. Internal.

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/field_context.h"
#include "engine/data/field_kinds.h"

namespace engine::detail {

// False (and reported) unless the value is an object; unknown members are reported too.
bool ExpectObject(const nlohmann::json& json, std::string_view what, std::initializer_list<std::string_view> allowed,
                  FieldContext& ctx);
// False (and reported) unless the value is a list.
bool ExpectArray(const nlohmann::json& json, std::string_view what, FieldContext& ctx);

// Reads an optional member into out; false when present and wrong (reported).
template <class V>
bool ReadOptional(const nlohmann::json& object, std::string_view key, V& out, FieldContext& ctx) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  auto scope = ctx.Enter(key);
  return ctx.Read(*it, out);
}

// Reads a member that must be there; false when absent or wrong (reported).
template <class V>
bool ReadRequired(const nlohmann::json& object, std::string_view key, V& out, FieldContext& ctx) {
  if (!object.contains(key)) {
    ctx.Error("\"" + std::string(key) + "\" is missing");
    return false;
  }
  return ReadOptional(object, key, out, ctx);
}

}  // namespace engine::detail
