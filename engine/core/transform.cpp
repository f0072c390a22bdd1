/*
 * Keeps a tree of local poses and derives world poses on demand. Local setters store a value and
 * call MarkDirty, which marks the subtree stale; the next world read goes through UpdateWorld,
 * which refreshes the parents first and caches the result. World setters convert their input into
 * the parent's space and end in the local setters. A link has two sides, parent_ and a place in
 * the parent's children_ (or the scene's roots_), so reparenting runs Unlink and then Link to keep
 * both in step.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene.h"

namespace engine {

void Transform::MarkDirty() {
  // A clean transform always has clean parents, so a dirty one already has dirty children.
  if (dirty_) return;
  dirty_ = true;
  // Only the turn from clean to dirty counts: ten edits with no world read between them add one
  // for this transform.
  ++poseEdits_;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  const Mat4 local = TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // LocalToWorld refreshes the parent, so it must run before the next line reads the parent's
    // worldRotation_ directly. The rotation is built from quaternions alone, which keeps scale out
    // of it.
    world_ = parent_->LocalToWorld() * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Most rotations arrive unit already (Euler, products of unit rotations); only one that has drifted
  // past float rounding pays for the square root.
  const float n2 = glm::dot(q, q);
  localRotation_ = std::abs(n2 - 1.0f) <= 1e-6f ? q : glm::normalize(q);
  MarkDirty();
}
// Euler's rotation is unit already: stored as it comes.
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
  localRotation_ = Euler(degrees);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return world_;
}
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Multiplies the scales per axis up to the root and ignores rotation, so below a rotated, unevenly
// scaled parent it is an approximation. Parent (2, 2, 2) over local (1, 3, 1) gives (2, 6, 2).
Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }

void Transform::Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - Position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::dot(d, d) > 0.0f) SetRotation(LookRotation(d, up));
}

// The walk starts at the transform itself, so it counts as its own child; SetParent relies on this
// to refuse parent == this.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    throw std::invalid_argument("cannot put " + Owner().Path() + " under its own descendant " + parent->Owner().Path());
  }
  // Read before Unlink, while the old parent still defines the world pose.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  Unlink();
  Link(parent);
  dirty_ = false;  // force MarkDirty to reach the children
  MarkDirty();
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      const Vec3 ps = parent_->LossyScale();
      // Divides out the new parent's scale: world 6 under parent 2 stores 3. An axis where the
      // parent's scale is 0 stores 0 instead of dividing by zero.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
    MarkDirty();
  }
  // Activation and destruction marks follow the new parent.
  GetScene().HierarchyChanged(Owner());
}

void Transform::Link(Transform* parent) {
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    GetScene().roots_.push_back(this);
  }
}

// The transform must be in its sibling list. Afterwards it is in no list at all, not even the
// roots, so a transform that lives on needs a Link next.
void Transform::Unlink() {
  auto& siblings = parent_ ? parent_->children_ : GetScene().roots_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

Transform& Transform::GetChild(size_t index) const {
  if (index >= children_.size()) {
    throw std::out_of_range("child " + std::to_string(index) + " of " + Owner().Path() + " does not exist (it has " +
                            std::to_string(children_.size()) + ")");
  }
  return *children_[index];
}

size_t Transform::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : GetScene().Roots();
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts the list without this transform: in [A, B, C], moving A to 1 gives [B, A, C].
// An index past the end means last. World poses don't depend on the order, so nothing is marked
// dirty.
void Transform::SetSiblingIndex(size_t index) {
  auto& siblings = parent_ ? parent_->children_ : GetScene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  siblings.erase(it);
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

// Goes down one name per level and takes the first child that matches, without turning back: of
// two children called "Arm", only the first is searched for "Hand". Empty parts are skipped, so
// "Arm//Hand" equals "Arm/Hand", and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->Owner().Name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

}  // namespace engine
