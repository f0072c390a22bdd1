/*
 * Ties an operation name to a live component through the component registry. Code binds directly
 * by constructor; a file goes through two stages, where Read checks the names and keeps the target
 * as a slot, and Apply later turns that slot into a component. Write produces the same three keys
 * that Read takes. The type and operation are plain pointers to registry entries, which must
 * outlive the binding, while the target is held by a Ref that is checked before each call.
 */
#include "engine/data/operation_binding.h"

#include <stdexcept>

#include "engine/data/name_suggestion.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

// Sets type only together with a found operation; on a null result it is left untouched. When
// several registered bases offer the operation, the first in registry order wins.
const OperationInfo* FindFor(const Component& target, std::string_view operation, const ComponentTypeInfo*& type) {
  // The target's own registration first, then any registered base it also is.
  if (const ComponentTypeInfo* own = ComponentRegistry::Find(std::type_index(typeid(target)))) {
    if (const OperationInfo* op = own->FindOperation(operation)) {
      type = own;
      return op;
    }
  }
  for (const ComponentTypeInfo* candidate : ComponentRegistry::All()) {
    if (!candidate->IsInstance(target)) continue;
    if (const OperationInfo* op = candidate->FindOperation(operation)) {
      type = candidate;
      return op;
    }
  }
  return nullptr;
}

}  // namespace

OperationBinding::OperationBinding(Component& target, std::string_view operation) {
  // The lookup also fills type_, which may end up as a base of the target's own type.
  operation_ = FindFor(target, operation, type_);
  if (!operation_) {
    throw std::invalid_argument(target.TypeName() + " has no registered operation \"" + std::string(operation) + "\"");
  }
  target_ = Ref<Component>(&target);
}

void OperationBinding::Invoke() const {
  // The type and operation are set together, so once this check has passed type_ can be used in
  // the message below.
  if (!operation_) throw std::runtime_error("no operation is bound");
  Component* target = target_.Get();
  if (!target) throw std::runtime_error("the target of " + type_->Name() + "." + operation_->name + " is gone");
  operation_->invoke(*target);
}

std::string OperationBinding::Describe() const {
  if (!operation_) return "(nothing bound)";
  const Component* target = target_.Get();
  return type_->Name() + "." + operation_->name + " on " + (target ? target->Owner().Path() : std::string("(gone)"));
}

void FieldKind<OperationBinding>::Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
  // Starts from the unbound state, so null and each early return for an error leave no operation
  // behind.
  out = DecodedOperation{};
  if (json.is_null()) return;
  if (!json.is_object()) return ctx.Expected(Expected(), json);
  // Problems with the keys are gathered rather than stopping at the first, so one load reports
  // them all.
  bool complete = true;
  for (const auto& [key, value] : json.items()) {
    if (key != "target" && key != "component" && key != "operation") {
      auto scope = ctx.Enter(key);
      ctx.Error("unknown key (an operation binding has target, component and operation)");
      complete = false;
    }
  }
  for (const char* key : {"target", "component", "operation"}) {
    auto scope = ctx.Enter(key);
    if (!json.contains(key)) {
      ctx.Error("missing");
      complete = false;
    } else if (!json[key].is_string() || json[key].get_ref<const std::string&>().empty()) {
      ctx.Expected("a non-empty string", json[key]);
      complete = false;
    }
  }
  // The lines below take string references without checking, which holds only once all three keys
  // are known to be strings.
  if (!complete) return;
  const std::string& typeName = json["component"].get_ref<const std::string&>();
  const std::string& operationName = json["operation"].get_ref<const std::string&>();
  const ComponentTypeInfo* type = ComponentRegistry::Find(typeName);
  if (!type) {
    auto scope = ctx.Enter("component");
    std::vector<std::string> names;
    for (const ComponentTypeInfo* t : ComponentRegistry::All()) names.push_back(t->Name());
    return ctx.Error("unknown component type \"" + typeName + "\"" + DidYouMean(typeName, names));
  }
  const OperationInfo* operation = type->FindOperation(operationName);
  if (!operation) {
    auto scope = ctx.Enter("operation");
    std::vector<std::string> names;
    for (const auto& op : type->Operations()) names.push_back(op->name);
    return ctx.Error(typeName + " has no operation \"" + operationName + "\"" + DidYouMean(operationName, names));
  }
  // Components of a derived type are acceptable too, in line with the IsInstance test in Apply.
  ReferenceRequirement requirement{typeName, [type](const ComponentTypeInfo& c) { return c.DerivesFrom(*type); }};
  auto scope = ctx.Enter("target");
  out.slot = ReadReferencePath(json["target"], std::move(requirement), "a path to a scene object", ctx);
  out.type = type;
  out.operation = operation;
}

void FieldKind<OperationBinding>::Apply(const Decoded& decoded, OperationBinding& out, const BindContext& bind) {
  // Clears any earlier binding first, so a target that cannot be resolved or has no matching
  // component leaves the binding unset.
  out = OperationBinding();
  SceneObject* target = bind.Target(decoded.slot);
  if (!target || !decoded.operation) return;
  for (const auto& component : target->Components()) {
    // If the object has several components of this type, the first one in its list is bound.
    if (decoded.type->IsInstance(*component)) {
      out.target_ = Ref<Component>(component.get());
      out.type_ = decoded.type;
      out.operation_ = decoded.operation;
      return;
    }
  }
}

nlohmann::ordered_json FieldKind<OperationBinding>::Write(const OperationBinding& value, const WriteContext& ctx) {
  // Read accepts null as nothing bound, so an unset binding survives a round trip.
  if (!value.operation_) return nullptr;
  const Component* target = value.target_.Get();
  // Writing null here would quietly turn a lost target into a binding that was never set.
  if (!target) throw std::runtime_error("cannot write " + value.Describe() + ": its target is gone");
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["target"] = ctx.PathOf(target->Owner());
  // This is the type the operation was found on, perhaps a base of the component's own, so Read
  // can find the operation there again.
  out["component"] = value.type_->Name();
  out["operation"] = value.operation_->name;
  return out;
}

}  // namespace engine
