/*
 * Holds the object's own state and passes whatever affects hooks, such as activation and new
 * components, to the scene, which applies the lifecycle rules.
 */
#include "engine/core/scene_object.h"

#include <stdexcept>

#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go last to first, so the transform (the first) outlives the others.
  while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " of " + Path() + " is outside 0..31");
  layer_ = layer;
}

std::string SceneObject::Path() const {
  std::string path;
  // Walks from the object up to its root, putting each name in front: Title, then MainPanel, then
  // Canvas gives "/Canvas/MainPanel/Title".
  for (const Transform* t = transform_; t; t = t->Parent()) path.insert(0, "/" + t->Owner().Name());
  return path;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be set first, since the scene derives the hierarchy state from it.
  activeSelf_ = active;
  scene_->HierarchyChanged(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  // typeid of the reference yields the dynamic type, so the concrete class's execution order
  // applies.
  const std::type_index type(typeid(ref));
  Attach(std::move(component), type);
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::type_index type) {
  scene_->Attach(*this, std::move(component), type);
}

}  // namespace engine
