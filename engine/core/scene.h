#pragma once
// Scene: owns every scene object, runs the component hooks in order and destroys what was marked at
// the end of the frame.
//
// Order inside one phase: the component type's execution order (lower first, default 0), then the
// order in which the components were created.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Objects.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  SceneObject& CreateObject(std::string name, SceneObject& parent) { return CreateObject(std::move(name), &parent.GetTransform()); }
  // Marks for destruction at the end of the frame; the object stays usable until then.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);  // a Transform cannot be destroyed alone
  // Destroys everything marked so far (the frame's last step): each marked object goes with the
  // children it has at that moment.
  void DestroyMarked();
  // Destroys every object, running their disable and destroy hooks (the engine's teardown).
  void Clear();

  const std::vector<Transform*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }
  // "/Root/Child" from the scene's roots, or the name of a root; null when nothing is there.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_) {
      if (T* t = root->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Transform* root : roots_) root->Owner().GetComponentsInChildren(out, includeInactive);
    return out;
  }

  // Building a tree from a file: while a DeferredHooks is alive, new objects and components get no
  // hooks; Awaken then runs the creation and enable hooks of the tree's active objects depth-first
  // in child order.
  class DeferredHooks {
   public:
    explicit DeferredHooks(Scene& scene) : scene_(&scene) { ++scene_->deferHooks_; }
    ~DeferredHooks() {
      if (scene_) --scene_->deferHooks_;
    }
    DeferredHooks(DeferredHooks&& o) noexcept : scene_(std::exchange(o.scene_, nullptr)) {}
    DeferredHooks(const DeferredHooks&) = delete;
    DeferredHooks& operator=(const DeferredHooks&) = delete;

   private:
    Scene* scene_;
  };
  DeferredHooks DeferHooks() { return DeferredHooks(*this); }
  bool HooksDeferred() const { return deferHooks_ > 0; }
  void Awaken(SceneObject& root);

  // Frame phases, called by the engine.
  void RunFirstFrameHooks();
  void RunFrameHooks();
  void RunLateFrameHooks();
  void SendTriggerEnter(SceneObject& target, Collider& other);

  RoutineScheduler& Routines() { return routines_; }

  // Per-type settings, shared by every scene; the component registry fills them.
  static void SetExecutionOrder(std::type_index type, int order);
  static int ExecutionOrderOf(std::type_index type);
  static void SetTypeName(std::type_index type, std::string name);
  static std::string TypeNameOf(std::type_index type);

  // Runs one hook; an exception is logged with the component's path and the frame goes on.
  template <class F>
  void Guarded(Component& component, const char* hook, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      ReportHookError(component, hook, e.what());
    } catch (...) {
      ReportHookError(component, hook, "unknown error");
    }
  }
  static void ReportHookError(const Component& component, const char* hook, const char* what);

 private:
  // The narrow calls the rest of engine/core makes into the lifecycle rules (scene_lifecycle.cpp):
  // SceneObject::SetActive and AddComponent, Transform::SetParent and its root list,
  // Component::SetEnabled.
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  // Lifecycle rules, all in scene_lifecycle.cpp.
  void Attach(SceneObject& object, std::unique_ptr<Component> component, std::type_index type);
  // An object's active flag or parent changed: its derived state and hooks follow, down its tree.
  void HierarchyChanged(SceneObject& object) { Propagate(object, false); }
  void Propagate(SceneObject& object, bool force);
  // Runs whatever creation, enable or disable hook the component is now due, and nothing else.
  void SyncHooks(Component& component);
  static bool MayStart(const Component& component);
  void RunDisable(Component& component);
  void RunDestroyHooks(SceneObject& object);
  void RunDestroyHooks(Component& component);
  void MarkDying(SceneObject& object);
  void Delete(SceneObject& object);
  void MergePending();
  // One frame hook over its list, in order; a component found to have no hook of its own (`none`)
  // leaves the list after the loop, which runs over those present when it began.
  void RunHookList(std::vector<Component*>& list, void (Component::*hook)(), bool Component::*none, const char* name);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  // Sorted by (execution order, creation index): the components that may have a frame hook and a
  // late frame hook. One found to have none of its own leaves that list after the loop that found it.
  std::vector<Component*> frameHooked_;
  std::vector<Component*> lateHooked_;
  std::vector<Component*> unstarted_;   // same order; those still waiting for their first frame
  std::vector<Component*> pending_;     // attached since the last merge
  // Something a waiting component's start depends on (created, enabled, its object active or
  // doomed) may have changed since the waiting list was last read: most frames nothing did.
  bool startsMayBeDue_ = true;
  std::vector<Ref<SceneObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
  RoutineScheduler routines_;
  uint64_t nextCreationIndex_ = 1;
  int deferHooks_ = 0;
};

}  // namespace engine
