#pragma once
// OperationBinding: a stored call of a registered public operation on a component, as a button's or
// toggle's callback is written in a scene:
//   "onClick": [{"target": "/Canvas/MainPanel", "component": "MenuPanel", "operation": "Open"}]
// The target, its component and the operation are checked when the file is loaded; Invoke calls it.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/field_kinds.h"

namespace engine {

class ComponentTypeInfo;
struct OperationInfo;

class OperationBinding {
 public:
  OperationBinding() = default;
  // Binds in code; an error unless the operation is registered for the component's type.
  OperationBinding(Component& target, std::string_view operation);

  // True when bound to a target that still exists.
  bool IsSet() const { return operation_ && target_; }
  // Calls the operation; an error when nothing is bound or the target has been destroyed.
  void Invoke() const;

  Component* Target() const { return target_.Get(); }
  const ComponentTypeInfo* TargetType() const { return type_; }
  const OperationInfo* Operation() const { return operation_; }
  std::string Describe() const;  // "MenuPanel.Open on /Canvas/MainPanel", for messages

  bool operator==(const OperationBinding& o) const {
    return target_ == o.target_ && type_ == o.type_ && operation_ == o.operation_;
  }

 private:
  friend struct FieldKind<OperationBinding>;
  Ref<Component> target_;
  const ComponentTypeInfo* type_ = nullptr;
  const OperationInfo* operation_ = nullptr;
};

struct DecodedOperation {
  int32_t slot = -1;
  const ComponentTypeInfo* type = nullptr;
  const OperationInfo* operation = nullptr;
};

template <>
struct FieldKind<OperationBinding> {
  using Decoded = DecodedOperation;
  static constexpr bool kHoldsReferences = true;
  static std::string Expected() {
    return "an operation binding {\"target\": path, \"component\": type, \"operation\": name}, or null";
  }
  static void Needs(detail::KindNeeds&) {}
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx);
  static void Apply(const Decoded& decoded, OperationBinding& out, const BindContext& bind);
  static nlohmann::ordered_json Write(const OperationBinding& value, const WriteContext& ctx);
};

}  // namespace engine
