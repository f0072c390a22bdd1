#pragma once
// TargetGroup: a point for cameras to follow or look at, standing for several transforms. Its
// position is the weighted mean of its active members' positions (members with a weight above 0
// whose object is active and not destroyed); when no weight is left it keeps the last position it
// had (its own object's position before it ever had one).
//
// In files: "members": [{"target": "/Diver", "weight": 1, "radius": 0.5}, ...].

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/field_kinds.h"

namespace engine {

struct TargetGroupMember {
  Ref<Transform> target;
  float weight = 1.0f;
  float radius = 0.0f;  // how much room the member needs around it, world units
};

class TargetGroup final : public Component {
 public:
  std::vector<TargetGroupMember> members;

  // Membership by transform. Adding one already in the group changes nothing; adding drops the
  // members whose object has been destroyed. Removing one that is not there does nothing.
  void AddMember(Transform& target, float weight, float radius);
  void RemoveMember(const Transform& target);
  // Index in members, or -1.
  int FindMember(const Transform& target) const;

  // The weighted centre (see above).
  Vec3 Position() const;
  // The radius of a sphere round Position() holding every active member with its radius; 0 when
  // no member counts.
  float Radius() const;
  // No member has weight left.
  bool IsEmpty() const;

 private:
  mutable Vec3 last_{0.0f};
  mutable bool hasLast_ = false;
};

// Members are read as objects holding a scene reference; their kind binds it to the instance's own
// object, as the plain Ref kind does.
struct DecodedTargetGroupMember {
  ReferenceSlot target;
  float weight = 1.0f;
  float radius = 0.0f;
};

template <>
struct FieldKind<TargetGroupMember> {
  using Decoded = DecodedTargetGroupMember;
  static constexpr bool kHoldsReferences = true;
  static std::string Expected();
  static void Needs(detail::KindNeeds&) {}
  static void Read(const nlohmann::json& json, Decoded& out, FieldContext& ctx);
  static void Apply(const Decoded& decoded, TargetGroupMember& out, const BindContext& bind);
  static nlohmann::ordered_json Write(const TargetGroupMember& value, const WriteContext& ctx);
};

}  // namespace engine
