// The lifecycle rules, in one place: when creation, enable, disable and destroy hooks run, for
// AddComponent, Instantiate/Awaken, SetActive, SetEnabled, reparenting and destruction.
//
// - An object is active in the hierarchy when it and every parent are active; it is marked for
//   destruction when Destroy was called on it or on a parent it has now. Both are kept up to date by
//   Propagate whenever an active flag or a parent changes.
// - A component is due its creation hook once, when its object is first active in the hierarchy; its
//   enable hook each time it is enabled and its object active; its disable hook when either stops.
//   SyncHooks runs whatever is due and re-reads the state after every hook, since a hook may switch its
//   own object off: whatever it then no longer qualifies for waits.
// - Nothing starts while hooks are deferred (a tree being built from a file; Awaken runs it), nor on a
//   component marked for destruction. Disable hooks run either way.
// - Destroy only marks. At the end of the frame every marked object is destroyed with the children it
//   has then: an object moved under a marked parent goes with it, one moved out survives. Each gets its
//   disable and destroy hooks (destroy only when its creation hook ran) before anything is freed.
// - Hook loops run over the components present when they began; one added meanwhile joins from the
//   next loop.

#include <algorithm>
#include <stdexcept>

#include "engine/core/scene.h"

namespace engine {

void Scene::Attach(SceneObject& object, std::unique_ptr<Component> component, std::type_index type) {
  Component& c = *component;
  c.owner_ = &object;
  c.executionOrder_ = ExecutionOrderOf(type);
  c.creationIndex_ = nextCreationIndex_++;
  c.doomed_ = object.doomed_;
  object.components_.push_back(std::move(component));
  ++object.componentsVersion_;
  pending_.push_back(&c);
  SyncHooks(c);
}

bool Scene::MayStart(const Component& c) {
  const SceneObject& o = *c.owner_;
  return o.activeInHierarchy_ && !c.destroyHookDone_ && !c.dying_ && !c.doomed_ &&
         !o.scene_->HooksDeferred();
}

void Scene::SyncHooks(Component& c) {
  if (&c == c.owner_->transform_) return;
  startsMayBeDue_ = true;
  if (c.enableHookActive_) {
    if (!c.enabled_ || !c.owner_->activeInHierarchy_) RunDisable(c);
    return;
  }
  if (!MayStart(c)) return;
  if (!c.created_) {
    c.created_ = true;
    Guarded(c, "OnCreate", [&] { c.OnCreate(); });
    // The hook may have switched its object off, disabled or destroyed the component, or even already
    // enabled it (a nested SetEnabled): whatever it no longer qualifies for waits.
    if (c.enableHookActive_ || !MayStart(c)) return;
  }
  if (c.enabled_) {
    c.enableHookActive_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Scene::RunDisable(Component& c) {
  if (!c.enableHookActive_) return;
  c.enableHookActive_ = false;
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::Propagate(SceneObject& object, bool force) {
  const Transform* parent = object.transform_->Parent();
  const bool active = object.activeSelf_ && (!parent || parent->Owner().activeInHierarchy_);
  const bool doomed = object.destroyMarked_ || (parent && parent->Owner().doomed_);
  const bool wasActive = object.activeInHierarchy_;
  if (!force && active == wasActive && doomed == object.doomed_) return;
  object.activeInHierarchy_ = active;
  object.doomed_ = doomed;
  for (auto& c : object.components_) c->doomed_ = c->destroyMarked_ || doomed;
  // Index loops: a hook may add components or children, or move children away, while we walk.
  const size_t count = object.components_.size();
  for (size_t i = 1; i < count && i < object.components_.size(); ++i) SyncHooks(*object.components_[i]);
  if (wasActive && !object.activeInHierarchy_) {
    // Routines end with their object's deactivation.
    for (size_t i = 0; i < object.components_.size(); ++i) routines_.StopAllOwnedBy(*object.components_[i]);
  }
  for (size_t i = 0; i < object.transform_->ChildCount(); ++i) {
    Propagate(object.transform_->GetChild(i).Owner(), force);
  }
}

void Scene::Awaken(SceneObject& root) { Propagate(root, true); }

void Scene::Destroy(SceneObject& object) {
  if (object.destroyMarked_) return;
  object.destroyMarked_ = true;
  doomedObjects_.emplace_back(&object);
  Propagate(object, false);
}

void Scene::Destroy(Component& component) {
  if (&component == component.owner_->transform_) {
    throw std::invalid_argument("the transform of " + component.Owner().Path() + " cannot be destroyed on its own");
  }
  if (component.destroyMarked_) return;
  component.destroyMarked_ = component.doomed_ = true;
  doomedComponents_.emplace_back(&component);
}

void Scene::RunDestroyHooks(Component& c) {
  if (&c == c.owner_->transform_ || c.destroyHookDone_) return;
  RunDisable(c);
  routines_.StopAllOwnedBy(c);
  c.destroyHookDone_ = true;  // before the hook: whatever it does, this runs once
  if (c.created_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Scene::RunDestroyHooks(SceneObject& object) {
  // The components present now; one added by a destroy hook gets no hooks (it was never started).
  const size_t count = object.components_.size();
  for (size_t i = 1; i < count && i < object.components_.size(); ++i) RunDestroyHooks(*object.components_[i]);
  for (size_t i = 0; i < object.transform_->ChildCount(); ++i) RunDestroyHooks(object.transform_->GetChild(i).Owner());
}

void Scene::MarkDying(SceneObject& object) {
  for (auto& c : object.components_) c->dying_ = true;
  for (Transform* child : object.transform_->Children()) MarkDying(child->Owner());
}

void Scene::Delete(SceneObject& object) {
  // Children first, so each object leaves its parent's list while the parent still exists.
  while (object.transform_->ChildCount() > 0) Delete(object.transform_->children_.back()->Owner());
  object.transform_->Unlink();
  const size_t index = object.ownedIndex_;
  std::unique_ptr<SceneObject> doomed = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->ownedIndex_ = index;
  }
  objects_.pop_back();
  doomed.reset();
}

void Scene::DestroyMarked() {
  if (doomedObjects_.empty() && doomedComponents_.empty()) return;
  // Hooks first (they may mark more), then unlist, then free.
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Component>> components;
  for (int round = 0; round < 64 && (!doomedObjects_.empty() || !doomedComponents_.empty()); ++round) {
    std::vector<Ref<SceneObject>> batchObjects;
    std::vector<Ref<Component>> batchComponents;
    batchObjects.swap(doomedObjects_);
    batchComponents.swap(doomedComponents_);
    for (auto& ref : batchComponents) {
      if (Component* c = ref.Get()) RunDestroyHooks(*c);
    }
    for (auto& ref : batchObjects) {
      if (SceneObject* o = ref.Get()) RunDestroyHooks(*o);
    }
    objects.insert(objects.end(), batchObjects.begin(), batchObjects.end());
    components.insert(components.end(), batchComponents.begin(), batchComponents.end());
  }
  // The trees as they are now: whatever a destroy hook moved under a marked object goes with it and
  // still gets its hooks; these calls do nothing for what already had them.
  for (auto& ref : objects) {
    if (SceneObject* o = ref.Get()) {
      RunDestroyHooks(*o);
      MarkDying(*o);
    }
  }
  for (auto& ref : components) {
    if (Component* c = ref.Get()) c->dying_ = true;
  }
  auto dying = [](Component* c) { return c->dying_; };
  std::erase_if(frameHooked_, dying);
  std::erase_if(lateHooked_, dying);
  std::erase_if(unstarted_, dying);
  std::erase_if(pending_, dying);
  for (auto& ref : components) {
    Component* c = ref.Get();
    if (!c) continue;
    SceneObject& owner = *c->owner_;
    if (owner.transform_->dying_) continue;  // freed with its object below
    auto& list = owner.components_;
    list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
    ++owner.componentsVersion_;
  }
  for (auto& ref : objects) {
    if (SceneObject* o = ref.Get()) Delete(*o);
  }
}

void Scene::Clear() {
  // Destroy hooks may make new objects (an Instantiate at the root, say): those go in the next round.
  for (int round = 0; round < 16 && !roots_.empty(); ++round) {
    const std::vector<Transform*> roots = roots_;
    for (Transform* root : roots) Destroy(root->Owner());
    DestroyMarked();
  }
}

}  // namespace engine
