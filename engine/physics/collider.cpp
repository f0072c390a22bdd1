#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider_body.h"
#include "engine/physics/physics_system.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  // Normally the disable hook has already taken it out; this covers a component dropped unhooked.
  if (system_) system_->Remove(*this);
}

const std::string& Collider::Tag() const { return Owner().Tag(); }
bool Collider::CompareTag(std::string_view tag) const { return Owner().CompareTag(tag); }
int Collider::Layer() const { return Owner().Layer(); }

void Collider::OnEnable() { PhysicsSystem::Get().Add(*this); }

void Collider::OnDisable() {
  if (system_) system_->Remove(*this);
}

}  // namespace engine
