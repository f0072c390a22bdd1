#include "engine/core/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {

struct TypeSettings {
  std::unordered_map<std::type_index, int> orders;
  std::unordered_map<std::type_index, std::string> names;
};

TypeSettings& Settings() {
  static TypeSettings settings;
  return settings;
}

bool RunsBefore(const Component* a, const Component* b) {
  if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
  return a->CreationIndex() < b->CreationIndex();
}

void InsertSorted(std::vector<Component*>& list, Component* c) {
  list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
}

}  // namespace

Scene::Scene() { roots_.reserve(64); }

Scene::~Scene() {
  for (Transform* root : roots_) Destroy(root->Owner());
  DestroyMarked();
}

void Scene::SetExecutionOrder(std::type_index type, int order) { Settings().orders[type] = order; }
int Scene::ExecutionOrderOf(std::type_index type) {
  const auto& orders = Settings().orders;
  auto it = orders.find(type);
  return it == orders.end() ? 0 : it->second;
}
void Scene::SetTypeName(std::type_index type, std::string name) { Settings().names[type] = std::move(name); }
std::string Scene::TypeNameOf(std::type_index type) {
  const auto& names = Settings().names;
  if (auto it = names.find(type); it != names.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
  return name;
}

void Scene::ReportHookError(const Component& component, const char* hook, const char* what) {
  Log("error in " + component.TypeName() + "." + hook + " on " + component.Owner().Path() + ": " + what);
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& object = *owned;
  object.ownedIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  Transform& t = *transform;
  object.transform_ = &t;
  t.owner_ = &object;
  t.creationIndex_ = nextCreationIndex_++;
  t.created_ = true;
  t.enableHookActive_ = true;
  t.firstFrameDone_ = true;
  object.components_.push_back(std::move(transform));
  if (parent) {
    // A child of a dying object goes with it.
    object.markedForDestruction_ = parent->Owner().IsMarkedForDestruction();
    t.parent_ = parent;
    parent->children_.push_back(&t);
    object.activeInHierarchy_ = parent->Owner().ActiveInHierarchy();
  } else {
    AddRoot(t);
  }
  return object;
}

void Scene::AddRoot(Transform& t) { roots_.push_back(&t); }
void Scene::RemoveRoot(Transform& t) { roots_.erase(std::find(roots_.begin(), roots_.end(), &t)); }

SceneObject* Scene::Find(std::string_view path) const {
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Transform* root : roots_) {
    if (root->Owner().Name() != rootName) continue;
    if (slash == std::string_view::npos) return &root->Owner();
    if (Transform* t = root->Find(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->ActiveInHierarchy() && object->CompareTag(tag)) return object.get();
  }
  return nullptr;
}

void Scene::Attached(Component& component) {
  component.creationIndex_ = nextCreationIndex_++;
  pending_.push_back(&component);
  if (!HooksDeferred() && component.Owner().ActiveInHierarchy()) {
    RunCreation(component);
    if (component.Enabled()) RunEnable(component);
  }
}

void Scene::RunCreation(Component& component) {
  if (component.created_) return;
  component.created_ = true;
  Guarded(component, "OnCreate", [&] { component.OnCreate(); });
}

void Scene::RunEnable(Component& component) {
  if (component.enableHookActive_ || component.markedForDestruction_) return;
  component.enableHookActive_ = true;
  Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

void Scene::RunDisable(Component& component) {
  if (!component.enableHookActive_) return;
  component.enableHookActive_ = false;
  Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void Scene::Awaken(SceneObject& root) {
  if (!root.ActiveInHierarchy()) return;
  // Index loops: a hook may add components or children while we walk.
  for (size_t i = 0; i < root.components_.size(); ++i) {
    Component& c = *root.components_[i];
    if (c.markedForDestruction_) continue;
    RunCreation(c);
    if (c.Enabled() && root.ActiveInHierarchy()) RunEnable(c);
  }
  for (size_t i = 0; i < root.GetTransform().ChildCount(); ++i) {
    Awaken(root.GetTransform().GetChild(i).Owner());
  }
}

void Scene::ActivationChanged(SceneObject& object, bool nowActive) {
  object.activeInHierarchy_ = nowActive;
  if (nowActive) {
    if (!HooksDeferred()) {
      for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!object.activeInHierarchy_) break;  // a hook switched it off again
        RunCreation(c);
        if (c.Enabled() && object.activeInHierarchy_) RunEnable(c);
      }
    }
  } else {
    for (size_t i = 0; i < object.components_.size(); ++i) RunDisable(*object.components_[i]);
    // Routines end with their object's deactivation.
    for (size_t i = 0; i < object.components_.size(); ++i) routines_.StopAllOwnedBy(*object.components_[i]);
  }
  for (size_t i = 0; i < object.GetTransform().ChildCount(); ++i) {
    SceneObject& child = object.GetTransform().GetChild(i).Owner();
    const bool childActive = child.ActiveSelf() && object.activeInHierarchy_;
    if (childActive != child.activeInHierarchy_) ActivationChanged(child, childActive);
  }
}

void Scene::MergePending() {
  if (pending_.empty()) return;
  // Pending components were created after everything already listed, so each lands at the end of
  // its execution-order group.
  for (Component* c : pending_) {
    if (dynamic_cast<Transform*>(c)) continue;
    InsertSorted(behaviours_, c);
    InsertSorted(unstarted_, c);
  }
  pending_.clear();
}

void Scene::RunFirstFrameHooks() {
  // Components created by a first-frame hook (a spawned level, say) get theirs in the same pass.
  for (int round = 0; round < 16; ++round) {
    MergePending();
    bool ranAny = false;
    size_t keep = 0;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
      Component* c = unstarted_[i];
      if (c->markedForDestruction_) continue;
      if (c->firstFrameDone_) continue;
      if (c->created_ && c->Enabled() && c->Owner().ActiveInHierarchy()) {
        c->firstFrameDone_ = true;
        ranAny = true;
        Guarded(*c, "OnFirstFrame", [c] { c->OnFirstFrame(); });
      } else {
        unstarted_[keep++] = c;
      }
    }
    unstarted_.resize(keep);
    if (!ranAny || pending_.empty()) break;
  }
}

void Scene::RunFrameHooks() {
  MergePending();
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours_[i];
    if (!c->firstFrameDone_ || !c->enableHookActive_ || c->markedForDestruction_) continue;
    Guarded(*c, "OnFrame", [c] { c->OnFrame(); });
  }
}

void Scene::RunLateFrameHooks() {
  MergePending();
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = behaviours_[i];
    if (!c->firstFrameDone_ || !c->enableHookActive_ || c->markedForDestruction_) continue;
    Guarded(*c, "OnLateFrame", [c] { c->OnLateFrame(); });
  }
}

void Scene::SendTriggerEnter(SceneObject& target, Collider& other) {
  if (!target.ActiveInHierarchy()) return;
  for (size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (!c.enableHookActive_ || c.markedForDestruction_) continue;
    Guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
  }
}

void Scene::Destroy(SceneObject& object) {
  if (object.markedForDestruction_) return;
  struct Marker {
    static void Mark(SceneObject& o) {
      o.markedForDestruction_ = true;
      for (auto& c : o.components_) c->markedForDestruction_ = true;
      for (Transform* child : o.GetTransform().Children()) Mark(child->Owner());
    }
  };
  Marker::Mark(object);
  doomedObjects_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    throw std::invalid_argument("the transform of " + component.Owner().Path() + " cannot be destroyed on its own");
  }
  if (component.markedForDestruction_) return;
  component.markedForDestruction_ = true;
  doomedComponents_.emplace_back(&component);
}

void Scene::RunDestroyHooks(Component& component) {
  RunDisable(component);
  routines_.StopAllOwnedBy(component);
  if (component.created_) {
    component.created_ = false;  // OnDestroy runs once
    Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
  }
}

void Scene::RunDestroyHooks(SceneObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) RunDestroyHooks(*object.components_[i]);
  for (size_t i = 0; i < object.GetTransform().ChildCount(); ++i) RunDestroyHooks(object.GetTransform().GetChild(i).Owner());
}

void Scene::Delete(SceneObject& object) {
  // Children first, so each object leaves the owner list while its parent still exists.
  while (object.GetTransform().ChildCount() > 0) Delete(object.GetTransform().children_.back()->Owner());
  Transform& t = object.GetTransform();
  if (t.parent_) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
  } else {
    RemoveRoot(t);
  }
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
  auto dying = [](Component* c) { return c->markedForDestruction_; };
  std::erase_if(behaviours_, dying);
  std::erase_if(unstarted_, dying);
  std::erase_if(pending_, dying);
  for (auto& ref : components) {
    Component* c = ref.Get();
    if (!c || c->Owner().markedForDestruction_) continue;
    auto& list = c->owner_->components_;
    list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
  }
  for (auto& ref : objects) {
    if (SceneObject* o = ref.Get()) Delete(*o);
  }
}

}  // namespace engine
