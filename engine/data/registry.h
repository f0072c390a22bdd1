#pragma once
// The registry: every component type, data-asset type and value type that files may name.
//
// Components register in their own .cpp, beside the class:
//
//   KELTRONA_REGISTER_COMPONENT(BoxCollider, /*execution order*/ 0) {
//     type.Field("center", &BoxCollider::center);       // public members, base-class ones too
//     type.Field("size", &BoxCollider::size);
//     type.Operation("Recenter", &BoxCollider::Recenter);  // public parameterless operations
//   }
//
// A field may carry rules (a range, allowed words) and a type whole-component checks, which the
// loader and `keltrona check` apply alike (component_type.h):
//
//     type.Field("direction", &CapsuleCollider::direction).Range(0, 2);  // an axis: x, y or z
//
// The name in files is the class name without its namespaces. The execution order (lower runs first
// in every phase, default 0) and the name go into engine::Scene for every instance, however made.
//
// File types under assets/ register a loader by file ending; the longest matching ending wins, so
// ".curve.json" files are curves while other ".json" files are scenes and prefabs:
//
//   KELTRONA_REGISTER_ASSET(AnimationCurve, ".curve.json", LoadCurve);
//   std::shared_ptr<AnimationCurve> LoadCurve(const engine::AssetSource& source);
//
// A value type with a JSON shape of its own (a curve written inline) registers a reader and writer:
//
//   KELTRONA_REGISTER_VALUE(AnimationCurve, ReadCurveJson, WriteCurveJson);
//   void ReadCurveJson(const nlohmann::json&, AnimationCurve&, engine::FieldContext&);
//   nlohmann::json WriteCurveJson(const AnimationCurve&);
//
// Registration mistakes (a name used twice, a field of an unregistered value type) cannot stop the
// program during start-up; RegistrationProblems() lists them and `keltrona check` reports them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/asset_source.h"
#include "engine/data/component_type.h"
#include "engine/data/data_error.h"
#include "engine/data/field_context.h"
#include "engine/data/field_kinds.h"
#include "engine/data/operation_binding.h"

namespace engine {

class ComponentRegistry {
 public:
  static const ComponentTypeInfo* Find(std::string_view name);
  static const ComponentTypeInfo* Find(std::type_index type);
  // Every registered type, by name.
  static std::vector<const ComponentTypeInfo*> All();
  // Takes a described type: its name and execution order go into the scene's type settings.
  static const ComponentTypeInfo& Add(std::unique_ptr<ComponentTypeInfo> info);
};

struct AssetTypeInfo {
  std::string name;
  std::type_index type;
  std::vector<std::string> endings;
  std::function<std::shared_ptr<const void>(const AssetSource&)> load;
};

class AssetTypeRegistry {
 public:
  static const AssetTypeInfo* Find(std::type_index type);
  // The type whose ending is the longest one that the file name ends with; null when none does.
  static const AssetTypeInfo* ForFile(std::string_view fileName);
  static std::vector<const AssetTypeInfo*> All();
  static void Add(std::string name, std::type_index type, std::string ending,
                  std::function<std::shared_ptr<const void>(const AssetSource&)> load);
};

// Problems of the registrations themselves, one line each.
std::vector<std::string> RegistrationProblems();

namespace detail {

std::string RegisteredName(std::string_view spelled);

template <class C>
struct ComponentRegistrar {
  ComponentRegistrar(const char* spelled, int executionOrder, void (*describe)(ComponentType<C>&)) {
    static_assert(std::is_base_of_v<Component, C>, "a registered component type derives from engine::Component");
    static_assert(std::is_default_constructible_v<C>, "a registered component type needs a default constructor");
    auto info = std::make_unique<ComponentTypeInfo>(RegisteredName(spelled), std::type_index(typeid(C)), executionOrder);
    ComponentType<C> builder(*info);
    describe(builder);
    ComponentRegistry::Add(std::move(info));
  }
};

template <class T, class Load>
struct AssetRegistrar {
  AssetRegistrar(const char* spelled, const char* ending, Load load) {
    AssetTypeRegistry::Add(RegisteredName(spelled), std::type_index(typeid(T)), ending,
                           [load](const AssetSource& source) -> std::shared_ptr<const void> {
                             std::shared_ptr<const T> value = load(source);
                             return value;
                           });
  }
};

void AddValueType(std::string name, std::type_index type, AnyFunction read, AnyFunction write);

template <class T>
struct ValueRegistrar {
  ValueRegistrar(const char* spelled, ValueReader<T> read, ValueWriter<T> write) {
    AddValueType(RegisteredName(spelled), std::type_index(typeid(T)), reinterpret_cast<AnyFunction>(read),
                 reinterpret_cast<AnyFunction>(write));
  }
};

}  // namespace detail
}  // namespace engine

#define KELTRONA_DATA_CONCAT_INNER(a, b) a##b
#define KELTRONA_DATA_CONCAT(a, b) KELTRONA_DATA_CONCAT_INNER(a, b)

// Registers a component type under its class name; the braces that follow describe it through `type`.
#define KELTRONA_REGISTER_COMPONENT(Type, executionOrder)                                                     \
  static void KELTRONA_DATA_CONCAT(keltronaDescribeComponent_, __LINE__)(::engine::ComponentType<Type>&);     \
  [[maybe_unused]] static const ::engine::detail::ComponentRegistrar<Type> KELTRONA_DATA_CONCAT(             \
      keltronaComponentRegistrar_, __LINE__){#Type, (executionOrder),                                         \
                                             &KELTRONA_DATA_CONCAT(keltronaDescribeComponent_, __LINE__)};    \
  static void KELTRONA_DATA_CONCAT(keltronaDescribeComponent_, __LINE__)(                                     \
      [[maybe_unused]] ::engine::ComponentType<Type> & type)

// Registers the loader of a file type by its ending.
#define KELTRONA_REGISTER_ASSET(Type, ending, loader)                                                         \
  [[maybe_unused]] static const ::engine::detail::AssetRegistrar<Type, decltype(&loader)> KELTRONA_DATA_CONCAT( \
      keltronaAssetRegistrar_, __LINE__) {                                                                    \
    #Type, ending, &loader                                                                                    \
  }

// Registers the JSON reader and writer of a value type used in fields.
#define KELTRONA_REGISTER_VALUE(Type, reader, writer)                                                       \
  [[maybe_unused]] static const ::engine::detail::ValueRegistrar<Type> KELTRONA_DATA_CONCAT(                 \
      keltronaValueRegistrar_, __LINE__) {                                                                  \
    #Type, &reader, &writer                                                                                 \
  }
