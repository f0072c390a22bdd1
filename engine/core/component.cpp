/*
 * Forwards a component's calls to its owner, its scene and the scene's routine runner, so the
 * component must already have an owner when they are used.
 */
#include "engine/core/component.h"

#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag changes first because the scene compares it with the hooks already run; setting the
  // same value again stops above.
  GetScene().SyncHooks(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return GetScene().Routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(handle); }
void Component::StopAllRoutines() { GetScene().Routines().StopAllOwnedBy(*this); }

std::string Component::TypeName() const { return Scene::TypeNameOf(std::type_index(typeid(*this))); }

}  // namespace engine
