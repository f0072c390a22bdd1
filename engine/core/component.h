#pragma once
// Component: a piece of behaviour or data on a scene object, with the engine hooks.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Hooks, in the order the engine calls them over a component's life.
  virtual void OnCreate() {}       // once, when the object is first active in the hierarchy
  virtual void OnEnable() {}       // each time the component becomes enabled and active
  virtual void OnFirstFrame() {}   // before the component's first frame hook
  // every frame, after physics; and after animation. The empty defaults note that the class has no such
  // hook, so the scene calls it no more (an override must not call them).
  virtual void OnFrame() { noFrameHook_ = true; }
  virtual void OnLateFrame() { noLateFrameHook_ = true; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}      // each time it stops being enabled and active
  virtual void OnDestroy() {}      // once, before it goes (only if OnCreate ran)

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // Destroy was called on it or on its object or one of that object's parents (as they are now).
  bool IsMarkedForDestruction() const { return doomed_; }

  // Component look-ups on the owner, its children and its parents.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed routines owned by this component: they end when it is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  int ExecutionOrder() const { return executionOrder_; }
  uint64_t CreationIndex() const { return creationIndex_; }
  // The registered type name, or the C++ type name when the type is not registered.
  std::string TypeName() const;

 private:
  // Only the scene changes these: it alone decides when hooks run (scene_lifecycle.cpp).
  friend class Scene;

  SceneObject* owner_ = nullptr;
  int executionOrder_ = 0;
  uint64_t creationIndex_ = 0;
  bool enabled_ = true;
  bool created_ = false;           // OnCreate has run
  bool enableHookActive_ = false;  // OnEnable ran and OnDisable has not since
  bool firstFrameDone_ = false;
  bool destroyMarked_ = false;     // Destroy(component) was called
  bool doomed_ = false;            // derived: marked itself or its object marked (kept here for the hot loops)
  bool destroyHookDone_ = false;   // OnDestroy has run (or was never due): no hook ever again
  bool dying_ = false;             // being freed at the end of this frame
  bool noFrameHook_ = false;       // the class has no OnFrame of its own (found at the first call)
  bool noLateFrameHook_ = false;   // nor OnLateFrame
};

}  // namespace engine
