#pragma once
// Transform: the position, rotation and scale of a scene object relative to its parent, and the
// ordered children. Every scene object has exactly one, as its first component.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform final : public Component {
 public:
  // Local pose, relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  Vec3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetLocalScale(const Vec3& s);

  // World pose, derived from the parents.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Right() const { return Rotation() * kRight; }
  void SetForward(const Vec3& forward) { SetRotation(LookRotation(forward)); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  // Turns by Euler degrees about the object's own axes.
  void Rotate(const Vec3& degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp);

  // Counts the moments a transform's cached world pose went stale (any pose edit, a reparent). A reader
  // that read the world poses it watches and later finds the same count knows that none of them moved.
  static uint64_t PoseEdits() { return poseEdits_; }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Reparents; keepWorldPose keeps the world pose (the local pose changes), otherwise the local pose
  // is kept. A null parent makes a root. Making an object its own descendant is an error.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  size_t ChildCount() const { return children_.size(); }
  Transform& GetChild(size_t index) const;  // out of range is an error
  const std::vector<Transform*>& Children() const { return children_; }
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  Transform* Root();
  // The descendant at a relative path of child names ("Arm/Hand"), or null.
  Transform* Find(std::string_view path) const;

 private:
  // The scene links a new object under its parent and unlinks a freed one.
  friend class Scene;
  // Puts this transform last among the children of parent (or the scene's roots), or takes it out.
  void Link(Transform* parent);
  void Unlink();
  void MarkDirty();
  void UpdateWorld() const;

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  inline static uint64_t poseEdits_ = 0;
  mutable bool dirty_ = true;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
