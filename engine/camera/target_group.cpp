/*
 * Reads, binds and writes group members, and reduces the members that count to one centre and one
 * radius. Reading fills a decoded form with a reference slot, which Apply later turns into a live
 * transform reference. Position and Radius share one test of which members count, and Position
 * also stores its result, which it returns once no member counts.
 */
#include "engine/camera/target_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

namespace engine {

std::string FieldKind<TargetGroupMember>::Expected() {
  return "a member such as {\"target\": \"/Diver\", \"weight\": 1, \"radius\": 0}";
}

void FieldKind<TargetGroupMember>::Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx) {
  if (!json.is_object()) return ctx.Expected(Expected(), json);
  for (const auto& [key, value] : json.items()) {
    auto scope = ctx.Enter(key);
    if (key == "target") {
      // Only a slot is kept here; the object it stands for is looked up in Apply.
      out.target.slot = ReadReferencePath(value, {}, "a path to a scene object, or null", ctx);
    } else if (key == "weight") {
      ctx.Read(value, out.weight);
    } else if (key == "radius") {
      ctx.Read(value, out.radius);
    } else {
      ctx.Error("a member has only \"target\", \"weight\" and \"radius\"");
    }
  }
  // Checked after the loop, so the keys may come in any order; a missing key keeps its default of
  // 1 or 0.
  if (out.weight < 0.0f) ctx.Error("a member's weight cannot be negative");
  if (out.radius < 0.0f) ctx.Error("a member's radius cannot be negative");
}

void FieldKind<TargetGroupMember>::Apply(const Decoded& decoded, TargetGroupMember& out, const BindContext& bind) {
  SceneObject* target = bind.Target(decoded.target.slot);
  // Files name a scene object but the member holds its transform; a null target gives an empty
  // reference, and such a member does not count.
  out.target = Ref<Transform>(target ? &target->GetTransform() : nullptr);
  out.weight = decoded.weight;
  out.radius = decoded.radius;
}

nlohmann::ordered_json FieldKind<TargetGroupMember>::Write(const TargetGroupMember& value, const WriteContext& ctx) {
  const Transform* t = value.target.Get();
  nlohmann::ordered_json member = nlohmann::ordered_json::object();
  member["target"] = WriteReferencePath(t ? &t->Owner() : nullptr, ctx);
  member["weight"] = value.weight;
  member["radius"] = value.radius;
  return member;
}

KELTRONA_REGISTER_COMPONENT(TargetGroup, 0) { type.Field("members", &TargetGroup::members); }

namespace {
bool Counts(const TargetGroupMember& m) {
  // Written as a negated test so that a NaN weight is rejected too and cannot spoil the sums.
  if (!(m.weight > 0.0f)) return false;
  const Transform* t = m.target.Get();
  return t && t->Owner().ActiveInHierarchy();
}
}  // namespace

void TargetGroup::AddMember(Transform& target, float weight, float radius) {
  // A target already in the group keeps its old weight and radius, whatever is passed now.
  if (FindMember(target) >= 0) return;
  // Members whose object is gone (a level's zone targets, once the level is destroyed) leave here,
  // so a group that lives through many levels does not grow with every one.
  std::erase_if(members, [](const TargetGroupMember& m) { return !m.target.Get(); });
  members.push_back({Ref<Transform>(target), weight, radius});
}

void TargetGroup::RemoveMember(const Transform& target) {
  const int i = FindMember(target);
  // Erasing moves later members down by one, so indices from an earlier FindMember may no longer
  // fit.
  if (i >= 0) members.erase(members.begin() + i);
}

int TargetGroup::FindMember(const Transform& target) const {
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].target.Get() == &target) return static_cast<int>(i);
  }
  return -1;
}

bool TargetGroup::IsEmpty() const {
  return std::none_of(members.begin(), members.end(), Counts);
}

// Weights 1 and 3 at x = 0 and x = 8 give a sum of 24 over 4, so the centre is at x = 6.
Vec3 TargetGroup::Position() const {
  Vec3 sum(0.0f);
  float weights = 0.0f;
  for (const TargetGroupMember& m : members) {
    if (!Counts(m)) continue;
    sum += m.target->Position() * m.weight;
    weights += m.weight;
  }
  if (weights > 0.0f) {
    last_ = sum / weights;
    hasLast_ = true;
  } else if (!hasLast_) {
    // This fallback is not stored, so the group moves with its own object until a member first
    // counts.
    return GetTransform().Position();
  }
  return last_;
}

// In the example above, radii 0.5 and 1 give reaches of 6.5 and 3, so the result is 6.5.
float TargetGroup::Radius() const {
  const Vec3 centre = Position();
  float radius = 0.0f;
  for (const TargetGroupMember& m : members) {
    if (Counts(m)) radius = std::max(radius, glm::length(m.target->Position() - centre) + m.radius);
  }
  return radius;
}

}  // namespace engine
