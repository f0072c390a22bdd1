#pragma once
// SceneObject: a named node of the scene with a tag, a layer, an active flag, a transform and an
// ordered list of components.

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs the enable or disable hooks of every component that changes state, down the hierarchy.
  void SetActive(bool active);
  // Destroy was called on it or on one of its parents (as they are now): it goes at the end of the
  // frame unless it is moved out from under the marked parent first.
  bool IsMarkedForDestruction() const { return doomed_; }

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  // The object's path from its scene root, like "/Canvas/MainPanel".
  std::string Path() const;

  // Adds a component; its creation and enable hooks run at once when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), std::type_index(typeid(T)));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its descendants depth-first in child order; inactive ones are skipped
  // unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children()) {
      if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_->Children()) child->Owner().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
      if (T* c = t->Owner().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Changes whenever a component joins or leaves this object, so a look-up made once can be kept
  // until then.
  uint32_t ComponentsVersion() const { return componentsVersion_; }

 private:
  // The scene owns objects and keeps their derived state (scene_lifecycle.cpp).
  friend class Scene;
  SceneObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component, std::type_index type);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // derived: active and every parent active
  bool destroyMarked_ = false;     // Destroy(object) was called on this object
  bool doomed_ = false;            // derived: marked itself or under a marked parent
  Transform* transform_ = nullptr;
  size_t ownedIndex_ = 0;  // position in the scene's list of objects
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t componentsVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace engine
