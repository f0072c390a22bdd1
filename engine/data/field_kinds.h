#pragma once
// Field kinds: how each member type of a registered field is read from a file, bound to a fresh
// component and written back.
//
// A value is read once, when its file is parsed, into a decoded form kept by the prefab; every
// instantiation then only copies it into the new component. Scene references decode to a slot that
// is resolved to the instance's own object when the copy is made.
//
//   bool                      true / false
//   int                       a whole number within 32 bits
//   float, double             a number
//   std::string               a string
//   Vec2, Vec3, Vec4          [x, y], [x, y, z], [x, y, z, w]
//   Quat                      Euler degrees [x, y, z]
//   Color                     [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"
//   std::vector<E>            a list of E
//   std::array<E, N>          a list of exactly N E
//   Ref<SceneObject>          a path to an object of the same file ("/Root/Child", "Child", "..", ...)
//   Ref<T>, T a component     a path to an object with a component of type T
//   Asset<T>                  the name of a file below the asset root ("curves/dive.curve.json")
//   OperationBinding          {"target": path, "component": type, "operation": name}
//   a registered value type   whatever its reader takes (KELTRONA_REGISTER_VALUE)
// null (and "" for paths and names) leaves a reference, asset or binding empty.

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/data/asset.h"
#include "engine/data/field_context.h"

namespace engine {

// Binding: the objects of the instance being made, so decoded reference slots find their targets.
struct BindContext {
  SceneObject* const* objects = nullptr;  // every object of the instance, in file order
  const uint32_t* slotTargets = nullptr;  // per slot of this file: the index of its target in objects
  SceneObject* Target(int32_t slot) const { return slot < 0 ? nullptr : objects[slotTargets[slot]]; }
};

// Writing: how a reference to a scene object is named in the file being written. Values are
// written as ordered JSON, so objects keep the key order their kind gives them.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // The path of the object inside the file; DataError when it is not part of what is written.
  virtual std::string PathOf(const SceneObject& object) const = 0;
};

// A decoded scene reference: a slot of the file's reference table, or none.
struct ReferenceSlot {
  int32_t slot = -1;
};

// Registered value types (KELTRONA_REGISTER_VALUE), looked up when a field is first read or written.
namespace detail {
using AnyFunction = void (*)();
// The registered value and asset types a field kind relies on, so registrations can be checked.
struct KindNeeds {
  std::vector<std::type_index> values;
  std::vector<std::type_index> assets;
};
struct ValueTypeEntry {
  std::string name;
  AnyFunction read;
  AnyFunction write;
};
const ValueTypeEntry* FindValueType(std::type_index type);
std::string TypeDisplayName(std::type_index type);
void ReportMissingValueType(std::type_index type, FieldContext& ctx);
[[noreturn]] void ThrowMissingValueType(std::type_index type);
template <class T>
using ValueReader = void (*)(const nlohmann::json&, T&, FieldContext&);
template <class T>
using ValueWriter = nlohmann::json (*)(const T&);
}  // namespace detail

template <class M, class Enable = void>
struct FieldKind {
  using Decoded = M;
  static constexpr bool kHoldsReferences = false;
  static std::string Expected() { return "a " + detail::TypeDisplayName(typeid(M)); }
  static void Needs(detail::KindNeeds& needs) { needs.values.push_back(typeid(M)); }
  static void Read(const nlohmann::json& json, M& out, FieldContext& ctx) {
    const detail::ValueTypeEntry* entry = detail::FindValueType(typeid(M));
    if (!entry) return detail::ReportMissingValueType(typeid(M), ctx);
    reinterpret_cast<detail::ValueReader<M>>(entry->read)(json, out, ctx);
  }
  static void Apply(const M& decoded, M& out, const BindContext&) { out = decoded; }
  static nlohmann::ordered_json Write(const M& value, const WriteContext&) {
    const detail::ValueTypeEntry* entry = detail::FindValueType(typeid(M));
    if (!entry) detail::ThrowMissingValueType(typeid(M));
    return nlohmann::ordered_json(reinterpret_cast<detail::ValueWriter<M>>(entry->write)(value));
  }
};

// Plain kinds, read and written by the overloads in field_kinds.cpp.
void ReadPlain(const nlohmann::json& json, bool& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, int& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, float& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, double& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, std::string& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, Vec2& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, Vec3& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, Vec4& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, Quat& out, FieldContext& ctx);
void ReadPlain(const nlohmann::json& json, Color& out, FieldContext& ctx);
nlohmann::ordered_json WritePlain(bool value);
nlohmann::ordered_json WritePlain(int value);
nlohmann::ordered_json WritePlain(float value);
nlohmann::ordered_json WritePlain(double value);
nlohmann::ordered_json WritePlain(const std::string& value);
nlohmann::ordered_json WritePlain(const Vec2& value);
nlohmann::ordered_json WritePlain(const Vec3& value);
nlohmann::ordered_json WritePlain(const Vec4& value);
nlohmann::ordered_json WritePlain(const Quat& value);
nlohmann::ordered_json WritePlain(const Color& value);
const char* ExpectedPlain(const bool*);
const char* ExpectedPlain(const int*);
const char* ExpectedPlain(const float*);
const char* ExpectedPlain(const double*);
const char* ExpectedPlain(const std::string*);
const char* ExpectedPlain(const Vec2*);
const char* ExpectedPlain(const Vec3*);
const char* ExpectedPlain(const Vec4*);
const char* ExpectedPlain(const Quat*);
const char* ExpectedPlain(const Color*);

template <class M>
struct PlainFieldKind {
  using Decoded = M;
  static constexpr bool kHoldsReferences = false;
  static std::string Expected() { return ExpectedPlain(static_cast<const M*>(nullptr)); }
  static void Needs(detail::KindNeeds&) {}
  static void Read(const nlohmann::json& json, M& out, FieldContext& ctx) { ReadPlain(json, out, ctx); }
  static void Apply(const M& decoded, M& out, const BindContext&) { out = decoded; }
  static nlohmann::ordered_json Write(const M& value, const WriteContext&) { return WritePlain(value); }
};
template <> struct FieldKind<bool> : PlainFieldKind<bool> {};
template <> struct FieldKind<int> : PlainFieldKind<int> {};
template <> struct FieldKind<float> : PlainFieldKind<float> {};
template <> struct FieldKind<double> : PlainFieldKind<double> {};
template <> struct FieldKind<std::string> : PlainFieldKind<std::string> {};
template <> struct FieldKind<Vec2> : PlainFieldKind<Vec2> {};
template <> struct FieldKind<Vec3> : PlainFieldKind<Vec3> {};
template <> struct FieldKind<Vec4> : PlainFieldKind<Vec4> {};
template <> struct FieldKind<Quat> : PlainFieldKind<Quat> {};
template <> struct FieldKind<Color> : PlainFieldKind<Color> {};

// Lists.
bool ExpectList(const nlohmann::json& json, std::string_view what, FieldContext& ctx);

template <class E>
struct FieldKind<std::vector<E>> {
  using Element = FieldKind<E>;
  using Decoded = std::vector<typename Element::Decoded>;
  static constexpr bool kHoldsReferences = Element::kHoldsReferences;
  static std::string Expected() { return "a list of items, each " + Element::Expected(); }
  static void Needs(detail::KindNeeds& needs) { Element::Needs(needs); }
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
    if (!ExpectList(json, Expected(), ctx)) return;
    out.assign(json.size(), typename Element::Decoded{});
    for (size_t i = 0; i < json.size(); ++i) {
      auto scope = ctx.Enter(i);
      Element::Read(json[i], out[i], ctx);
    }
  }
  static void Apply(const Decoded& decoded, std::vector<E>& out, const BindContext& bind) {
    if constexpr (std::is_same_v<Decoded, std::vector<E>>) {
      out = decoded;
    } else {
      out.clear();
      out.reserve(decoded.size());
      for (const auto& d : decoded) {
        E value{};
        Element::Apply(d, value, bind);
        out.push_back(std::move(value));
      }
    }
  }
  static nlohmann::ordered_json Write(const std::vector<E>& value, const WriteContext& ctx) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : value) list.push_back(Element::Write(e, ctx));
    return list;
  }
};

template <class E, size_t N>
struct FieldKind<std::array<E, N>> {
  using Element = FieldKind<E>;
  using Decoded = std::array<typename Element::Decoded, N>;
  static constexpr bool kHoldsReferences = Element::kHoldsReferences;
  static std::string Expected() {
    return "a list of exactly " + std::to_string(N) + " items, each " + Element::Expected();
  }
  static void Needs(detail::KindNeeds& needs) { Element::Needs(needs); }
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
    if (!json.is_array() || json.size() != N) return ctx.Expected(Expected(), json);
    for (size_t i = 0; i < N; ++i) {
      auto scope = ctx.Enter(i);
      Element::Read(json[i], out[i], ctx);
    }
  }
  static void Apply(const Decoded& decoded, std::array<E, N>& out, const BindContext& bind) {
    for (size_t i = 0; i < N; ++i) Element::Apply(decoded[i], out[i], bind);
  }
  static nlohmann::ordered_json Write(const std::array<E, N>& value, const WriteContext& ctx) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : value) list.push_back(Element::Write(e, ctx));
    return list;
  }
};

// Scene references.
int32_t ReadReferencePath(const nlohmann::json& json, ReferenceRequirement requirement, std::string_view expected,
                          FieldContext& ctx);
nlohmann::ordered_json WriteReferencePath(const SceneObject* target, const WriteContext& ctx);

template <>
struct FieldKind<Ref<SceneObject>> {
  using Decoded = ReferenceSlot;
  static constexpr bool kHoldsReferences = true;
  static std::string Expected() { return "a path to a scene object, or null"; }
  static void Needs(detail::KindNeeds&) {}
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
    out.slot = ReadReferencePath(json, {}, Expected(), ctx);
  }
  static void Apply(const Decoded& decoded, Ref<SceneObject>& out, const BindContext& bind) {
    out = Ref<SceneObject>(bind.Target(decoded.slot));
  }
  static nlohmann::ordered_json Write(const Ref<SceneObject>& value, const WriteContext& ctx) {
    return WriteReferencePath(value.Get(), ctx);
  }
};

// The component-type test behind Ref<T>: true when the registered type is T or derives from it.
template <class T>
bool RegisteredTypeIs(const ComponentTypeInfo& info);

template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldKind<Ref<T>> {
  using Decoded = ReferenceSlot;
  static constexpr bool kHoldsReferences = true;
  static std::string Expected() { return "a path to an object with a " + detail::TypeDisplayName(typeid(T)) + ", or null"; }
  static void Needs(detail::KindNeeds&) {}
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
    ReferenceRequirement requirement;
    // Every object has a transform, so a transform (or plain component) reference needs only the object.
    if constexpr (!std::is_base_of_v<T, Transform>) {
      requirement.componentName = detail::TypeDisplayName(typeid(T));
      requirement.accepts = &RegisteredTypeIs<T>;
    }
    out.slot = ReadReferencePath(json, std::move(requirement), Expected(), ctx);
  }
  static void Apply(const Decoded& decoded, Ref<T>& out, const BindContext& bind) {
    SceneObject* target = bind.Target(decoded.slot);
    out = Ref<T>(target ? target->GetComponent<T>() : nullptr);
  }
  static nlohmann::ordered_json Write(const Ref<T>& value, const WriteContext& ctx) {
    const T* target = value.Get();
    return WriteReferencePath(target ? &target->Owner() : nullptr, ctx);
  }
};

// Assets.
std::string AssetTypeDisplayName(std::type_index type);

template <class T>
struct FieldKind<Asset<T>> {
  using Decoded = Asset<T>;
  static constexpr bool kHoldsReferences = false;
  static std::string Expected() { return "the name of a " + AssetTypeDisplayName(typeid(T)) + " file, or null"; }
  static void Needs(detail::KindNeeds& needs) { needs.assets.push_back(typeid(T)); }
  static void Read(const nlohmann::json& json, Asset<T>& out, FieldContext& ctx) {
    if (json.is_null() || (json.is_string() && json.get_ref<const std::string&>().empty())) {
      out = Asset<T>();
    } else if (json.is_string()) {
      out = ctx.LoadAsset<T>(json.get<std::string>());
    } else {
      ctx.Expected(Expected(), json);
    }
  }
  static void Apply(const Asset<T>& decoded, Asset<T>& out, const BindContext&) { out = decoded; }
  static nlohmann::ordered_json Write(const Asset<T>& value, const WriteContext&) {
    return value ? nlohmann::ordered_json(value.Name()) : nlohmann::ordered_json(nullptr);
  }
};

template <class V>
bool FieldContext::Read(const nlohmann::json& json, V& out) {
  static_assert(!FieldKind<V>::kHoldsReferences && std::is_same_v<typename FieldKind<V>::Decoded, V>,
                "FieldContext::Read takes values without scene references");
  const size_t before = errors_;
  FieldKind<V>::Read(json, out, *this);
  return errors_ == before;
}

}  // namespace engine
