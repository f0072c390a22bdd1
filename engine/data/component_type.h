#pragma once
// ComponentTypeInfo: what the registry knows of one component type (its name in files, execution
// order, factory, fields and public operations), and ComponentType<C>, the builder handed to the
// body of KELTRONA_REGISTER_COMPONENT.
//
// A field may carry the rules the component relies on, checked wherever a value is read (a file's
// component entry, an override), so a load and `keltrona check` refuse the same values:
//
//   type.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000);
//   type.Field("fieldOfView", &Camera::fieldOfView).Above(0).Below(180);
//   type.Field("alignment", &ScreenText::alignment).OneOf({"left", "center", "right"});
//
// A rule over several fields runs on each instance made from a file, once all its values are bound
// and before any hook (a prefab's near plane and an override's far plane meet only there):
//
//   type.Check([](const Camera& c, engine::ComponentIssues& issues) {
//     if (c.nearClipPlane >= c.farClipPlane) issues.Add("nearClipPlane", "must be less than farClipPlane");
//   });

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/data/field_context.h"
#include "engine/data/field_kinds.h"
#include "engine/data/operation_binding.h"

namespace engine {

// A value read from a file for one field, ready to be copied into each new component.
class DecodedField {
 public:
  virtual ~DecodedField() = default;
  virtual void Apply(Component& component, const BindContext& bind) const = 0;
};

// One registered field: reads its JSON into a DecodedField and writes a component's value back.
class FieldBinding {
 public:
  explicit FieldBinding(std::string name) : name_(std::move(name)) {}
  virtual ~FieldBinding() = default;
  const std::string& Name() const { return name_; }
  virtual std::string Expected() const = 0;
  // Null when the value had problems (reported to ctx).
  virtual std::unique_ptr<DecodedField> Decode(const nlohmann::json& json, FieldContext& ctx) const = 0;
  virtual nlohmann::ordered_json Write(const Component& component, const WriteContext& ctx) const = 0;
  virtual void Needs(detail::KindNeeds& needs) const = 0;

 private:
  std::string name_;
};

// What a whole-component rule found: the field at fault and why.
struct ComponentProblem {
  std::string field;
  std::string message;
};
class ComponentIssues {
 public:
  void Add(std::string field, std::string message) { problems_.push_back({std::move(field), std::move(message)}); }
  const std::vector<ComponentProblem>& Problems() const { return problems_; }

 private:
  std::vector<ComponentProblem> problems_;
};
using ComponentCheck = std::function<void(const Component&, ComponentIssues&)>;

struct OperationInfo {
  std::string name;
  std::function<void(Component&)> invoke;
};

class ComponentTypeInfo {
 public:
  ComponentTypeInfo(std::string name, std::type_index type, int executionOrder)
      : name_(std::move(name)), type_(type), executionOrder_(executionOrder) {}

  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  int ExecutionOrder() const { return executionOrder_; }
  std::unique_ptr<Component> Create() const { return factory_(); }

  const std::vector<std::unique_ptr<FieldBinding>>& Fields() const { return fields_; }
  const FieldBinding* FindField(std::string_view name) const;
  const std::vector<std::unique_ptr<OperationInfo>>& Operations() const { return operations_; }
  const OperationInfo* FindOperation(std::string_view name) const;
  // The rules over several fields of a component (ComponentType::Check).
  const std::vector<ComponentCheck>& Checks() const { return checks_; }

  // The component is of this type or of one derived from it.
  bool IsInstance(const Component& component) const { return isInstance_(component); }
  // This type is T or derives from it (publicly, unambiguously).
  template <class T>
  bool Is() const {
    // Without an instance at hand, the language's catch matching answers "does C* convert to T*".
    try {
      throwPointer_();
    } catch (T*) {
      return true;
    } catch (...) {
    }
    return false;
  }
  // This type is base or derives from it.
  bool DerivesFrom(const ComponentTypeInfo& base) const { return base.catchesPointer_(throwPointer_); }

  // Mistakes made while describing the type (a field named twice, say).
  const std::vector<std::string>& RegistrationProblems() const { return registrationProblems_; }

 private:
  template <class C>
  friend class ComponentType;
  friend class ComponentRegistry;

  std::string name_;
  std::type_index type_;
  int executionOrder_;
  std::function<std::unique_ptr<Component>()> factory_;
  bool (*isInstance_)(const Component&) = nullptr;
  void (*throwPointer_)() = nullptr;
  bool (*catchesPointer_)(void (*)()) = nullptr;
  std::vector<std::unique_ptr<FieldBinding>> fields_;
  std::vector<std::unique_ptr<OperationInfo>> operations_;
  std::vector<ComponentCheck> checks_;
  std::vector<std::string> registrationProblems_;
};

template <class T>
bool RegisteredTypeIs(const ComponentTypeInfo& info) {
  // Asked once per reference while parsing; the answer never changes, and a throw is not cheap.
  static std::unordered_map<const ComponentTypeInfo*, bool> answers;
  auto [it, added] = answers.try_emplace(&info, false);
  if (added) it->second = info.Is<T>();
  return it->second;
}

namespace detail {

template <class C, class M>
class MemberDecoded final : public DecodedField {
 public:
  explicit MemberDecoded(M C::*member) : member_(member) {}
  void Apply(Component& component, const BindContext& bind) const override {
    FieldKind<M>::Apply(value, static_cast<C&>(component).*member_, bind);
  }
  typename FieldKind<M>::Decoded value{};

 private:
  M C::*member_;
};

// Runs a reader, turning a thrown error into a reported problem at the reader's place.
void ReadGuarded(FieldContext& ctx, const std::function<void()>& read);

// The bounds a numeric field's value must keep.
struct NumberBounds {
  std::optional<double> low, high;
  bool lowOpen = false, highOpen = false;  // open: the bound itself is outside
  bool Holds(double v) const {
    if (low && (lowOpen ? !(v > *low) : !(v >= *low))) return false;
    if (high && (highOpen ? !(v < *high) : !(v <= *high))) return false;
    return true;
  }
  // "in 0..100000", "above 0 and below 180", "of at least 1".
  std::string Describe() const;
};
// A number for messages: whole ones as typed ("100000"), others in their shortest exact form.
std::string NumberText(double value);
std::string NumberText(float value);
std::string AllowedWords(const std::vector<std::string>& words);

template <class C, class M>
class MemberField final : public FieldBinding {
 public:
  MemberField(std::string name, M C::*member) : FieldBinding(std::move(name)), member_(member) {}
  std::string Expected() const override { return FieldKind<M>::Expected(); }
  std::unique_ptr<DecodedField> Decode(const nlohmann::json& json, FieldContext& ctx) const override {
    auto decoded = std::make_unique<MemberDecoded<C, M>>(member_);
    const size_t before = ctx.ErrorCount();
    ReadGuarded(ctx, [&] { FieldKind<M>::Read(json, decoded->value, ctx); });
    if (ctx.ErrorCount() == before) CheckRules(decoded->value, json, ctx);
    if (ctx.ErrorCount() != before) return nullptr;
    return decoded;
  }

  NumberBounds bounds;
  std::vector<std::string> allowed;
  nlohmann::ordered_json Write(const Component& component, const WriteContext& ctx) const override {
    return FieldKind<M>::Write(static_cast<const C&>(component).*member_, ctx);
  }
  void Needs(KindNeeds& needs) const override { FieldKind<M>::Needs(needs); }

 private:
  template <class D>
  void CheckRules(const D& value, const nlohmann::json& json, FieldContext& ctx) const {
    if constexpr (std::is_arithmetic_v<D> && !std::is_same_v<D, bool>) {
      if (!bounds.Holds(static_cast<double>(value))) {
        ctx.Error("expected " + FieldKind<M>::Expected() + " " + bounds.Describe() + ", got " +
                  NumberText(static_cast<std::conditional_t<std::is_same_v<D, float>, float, double>>(value)));
      }
    } else if constexpr (std::is_same_v<D, std::string>) {
      if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        ctx.Expected(AllowedWords(allowed), json);
      }
    }
  }

  M C::*member_;
};

// The rules of one registered field, returned by ComponentType::Field.
template <class C, class M>
class FieldRules {
 public:
  explicit FieldRules(MemberField<C, M>& field) : field_(field) {}
  // Numbers: inclusive bounds (Range, AtLeast, AtMost) and exclusive ones (Above, Below).
  FieldRules& Range(double low, double high)
    requires std::is_arithmetic_v<M>
  {
    return AtLeast(low).AtMost(high);
  }
  FieldRules& AtLeast(double low)
    requires std::is_arithmetic_v<M>
  {
    field_.bounds.low = low;
    field_.bounds.lowOpen = false;
    return *this;
  }
  FieldRules& Above(double low)
    requires std::is_arithmetic_v<M>
  {
    field_.bounds.low = low;
    field_.bounds.lowOpen = true;
    return *this;
  }
  FieldRules& AtMost(double high)
    requires std::is_arithmetic_v<M>
  {
    field_.bounds.high = high;
    field_.bounds.highOpen = false;
    return *this;
  }
  FieldRules& Below(double high)
    requires std::is_arithmetic_v<M>
  {
    field_.bounds.high = high;
    field_.bounds.highOpen = true;
    return *this;
  }
  // Strings: one of these words.
  FieldRules& OneOf(std::initializer_list<const char*> words)
    requires std::is_same_v<M, std::string>
  {
    for (const char* w : words) field_.allowed.emplace_back(w);
    return *this;
  }

 private:
  MemberField<C, M>& field_;
};

template <class C>
[[noreturn]] void ThrowPointerOf() {
  throw static_cast<C*>(nullptr);
}
template <class C>
bool CatchesPointerOf(void (*thrower)()) {
  try {
    thrower();
  } catch (C*) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace detail

// The builder passed as `type` to a registration body.
template <class C>
class ComponentType {
 public:
  explicit ComponentType(ComponentTypeInfo& info) : info_(info) {
    info_.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    info_.isInstance_ = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    info_.throwPointer_ = &detail::ThrowPointerOf<C>;
    info_.catchesPointer_ = &detail::CatchesPointerOf<C>;
  }

  // A field read from and written to files under `name`; the member may belong to a base class.
  // The result takes the field's rules (see the top of this file).
  template <class M, class B>
    requires std::is_base_of_v<B, C>
  detail::FieldRules<C, M> Field(std::string name, M B::*member) {
    if (info_.FindField(name)) info_.registrationProblems_.push_back("field \"" + name + "\" is registered twice");
    auto field = std::make_unique<detail::MemberField<C, M>>(std::move(name), static_cast<M C::*>(member));
    detail::MemberField<C, M>& added = *field;
    info_.fields_.push_back(std::move(field));
    return detail::FieldRules<C, M>(added);
  }

  // A rule over several fields, run on every instance made from a file once its values are bound.
  template <class F>
    requires std::is_invocable_v<F&, const C&, ComponentIssues&>
  ComponentType& Check(F check) {
    info_.checks_.push_back([check](const Component& c, ComponentIssues& issues) {
      check(static_cast<const C&>(c), issues);
    });
    return *this;
  }

  // A public parameterless operation that scenes may bind to (a result is ignored).
  template <class R, class B>
    requires std::is_base_of_v<B, C>
  ComponentType& Operation(std::string name, R (B::*operation)()) {
    return AddOperation(std::move(name), [operation](Component& c) { (static_cast<C&>(c).*operation)(); });
  }
  template <class R, class B>
    requires std::is_base_of_v<B, C>
  ComponentType& Operation(std::string name, R (B::*operation)() const) {
    return AddOperation(std::move(name), [operation](Component& c) { (static_cast<const C&>(c).*operation)(); });
  }

  ComponentTypeInfo& Info() { return info_; }

 private:
  ComponentType& AddOperation(std::string name, std::function<void(Component&)> invoke) {
    if (info_.FindOperation(name)) info_.registrationProblems_.push_back("operation \"" + name + "\" is registered twice");
    info_.operations_.push_back(std::make_unique<OperationInfo>(OperationInfo{std::move(name), std::move(invoke)}));
    return *this;
  }

  ComponentTypeInfo& info_;
};

}  // namespace engine
