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

// Built on first use, so settings can be registered even during static initialization.
TypeSettings& Settings() {
  static TypeSettings settings;
  return settings;
}

bool RunsBefore(const Component* a, const Component* b) {
  if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
  return a->CreationIndex() < b->CreationIndex();
}

void InsertSorted(std::vector<Component*>& list, Component* c) {
  // upper_bound places a component after its equals: with orders -10, 0, 0, 5 in the list, a newer
  // component of order 0 goes in at index 3.
  list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
}

}  // namespace

Scene::Scene() { roots_.reserve(64); }

// Clear runs while the lists and the scheduler still exist, since the disable and destroy hooks
// use them.
Scene::~Scene() { Clear(); }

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
  // The demangler allocates its result with malloc, hence free, which also accepts the null of a
  // failed call.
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
  // Delete uses this index to remove the object without a search, and updates it for the object it
  // moves into the gap.
  object.ownedIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  Transform& t = *transform;
  object.transform_ = &t;
  t.owner_ = &object;
  t.creationIndex_ = nextCreationIndex_++;
  // The transform takes part in no hooks.
  t.created_ = true;
  t.firstFrameDone_ = true;
  // The transform must stay at index 0: the lifecycle loops start at 1 to skip it, and it is
  // destroyed last.
  object.components_.push_back(std::move(transform));
  t.Link(parent);
  if (parent) {
    // A child of an inactive or dying object starts inactive or dying too.
    object.activeInHierarchy_ = parent->Owner().ActiveInHierarchy();
    object.doomed_ = t.doomed_ = parent->Owner().IsMarkedForDestruction();
  }
  return object;
}

SceneObject* Scene::Find(std::string_view path) const {
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Transform* root : roots_) {
    if (root->Owner().Name() != rootName) continue;
    if (slash == std::string_view::npos) return &root->Owner();
    // For "/Canvas/Panel/Title" the root is "Canvas" and "Panel/Title" is looked up below it. If
    // that fails, the search goes on, as another root may share the name.
    if (Transform* t = root->Find(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

// With several matches the result need not be the oldest, because deleting an object moves the
// last one into its place.
SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->ActiveInHierarchy() && object->CompareTag(tag)) return object.get();
  }
  return nullptr;
}

void Scene::MergePending() {
  if (pending_.empty()) return;
  // Pending components were created after everything already listed, so each lands at the end of
  // its execution-order group.
  for (Component* c : pending_) {
    if (dynamic_cast<Transform*>(c)) continue;
    InsertSorted(frameHooked_, c);
    InsertSorted(lateHooked_, c);
    InsertSorted(unstarted_, c);
  }
  pending_.clear();
}

void Scene::RunFirstFrameHooks() {
  // Components created by a first-frame hook (a spawned level, say) get theirs in the same pass.
  if (!startsMayBeDue_ && pending_.empty()) return;
  for (int round = 0; round < 16; ++round) {
    MergePending();
    startsMayBeDue_ = false;  // the hooks below may set it again, for the next pass
    bool ranAny = false;
    size_t keep = 0;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
      Component* c = unstarted_[i];
      if (c->firstFrameDone_ || c->dying_) continue;
      if (c->IsMarkedForDestruction()) {
        unstarted_[keep++] = c;  // it may yet be moved out from under its marked parent
        continue;
      }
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

void Scene::RunHookList(std::vector<Component*>& list, void (Component::*hook)(), bool Component::*none, const char* name) {
  MergePending();
  const size_t count = list.size();
  bool foundNone = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c->firstFrameDone_ || !c->enableHookActive_ || c->IsMarkedForDestruction()) continue;
    Guarded(*c, name, [c, hook] { (c->*hook)(); });
    foundNone = foundNone || c->*none;
  }
  if (foundNone) std::erase_if(list, [none](const Component* c) { return c->*none; });
}

void Scene::RunFrameHooks() { RunHookList(frameHooked_, &Component::OnFrame, &Component::noFrameHook_, "OnFrame"); }

void Scene::RunLateFrameHooks() {
  RunHookList(lateHooked_, &Component::OnLateFrame, &Component::noLateFrameHook_, "OnLateFrame");
}

void Scene::SendTriggerEnter(SceneObject& target, Collider& other) {
  if (!target.ActiveInHierarchy()) return;
  // Components added during the dispatch join from the next one.
  const size_t count = target.components_.size();
  for (size_t i = 0; i < count && i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    // Unlike the frame phases, this does not check firstFrameDone_, so a trigger can reach an
    // enabled component before its OnFirstFrame.
    if (!c.enableHookActive_ || c.IsMarkedForDestruction()) continue;
    Guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
  }
}

}  // namespace engine
