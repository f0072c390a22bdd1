/*
 * Turns a parsed prefab into live scene objects in three passes: Build creates objects and
 * components, Bind copies field values and references in, and CheckComponents tests the result.
 * The passes share one flat array of object pointers in file order, and a nested prefab works on
 * its own stretch of it by offsetting the pointer. Make runs the passes and removes everything if
 * one throws. Its callers hold scene hooks back meanwhile, and all but BuildDormant then awaken
 * the roots.
 */
#include "engine/data/instantiate.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"

namespace engine {
namespace {

// Makes the objects and components of one file; objects[i] receives the file's i-th object.
void Build(const Prefab& prefab, Scene& scene, Transform* parent, SceneObject** objects) {
  const std::vector<PrefabNode>& nodes = prefab.Nodes();
  for (const PrefabNode& node : nodes) {
    // A node's parent is an index into nodes, and that node's object an index into objects. The
    // parent's slot is read here, so a parent must come before its children in the list.
    Transform* under = node.parent < 0 ? parent : &objects[nodes[node.parent].object]->GetTransform();
    SceneObject* object = nullptr;
    if (node.prefab) {
      // Shifting the pointer lets the nested file use its own indices: with node.object 4, its
      // object 2 lands in objects[6]. Its object 0 is its root, which this node then adjusts,
      // changing just the properties whose set flags are on.
      Build(*node.prefab, scene, under, objects + node.object);
      object = objects[node.object];
      Transform& t = object->GetTransform();
      if (node.setName) object->SetName(node.name);
      if (node.setTag) object->SetTag(node.tag);
      if (node.setLayer) object->SetLayer(node.layer);
      if (node.setPosition) t.SetLocalPosition(node.position);
      if (node.setRotation) t.SetLocalRotation(node.rotation);
      if (node.setScale) t.SetLocalScale(node.scale);
      for (const PrefabObjectOverride& o : node.objectOverrides) {
        // The override's index counts from the nested prefab's first object, hence the added
        // offset.
        SceneObject& inner = *objects[node.object + o.object];
        if (o.setTag) inner.SetTag(o.tag);
        if (o.setLayer) inner.SetLayer(o.layer);
        if (o.setActive) inner.SetActive(o.active);
      }
      if (node.setActive) object->SetActive(node.active);
    } else {
      object = &scene.CreateObject(node.name, under);
      objects[node.object] = object;
      object->SetTag(node.tag);
      object->SetLayer(node.layer);
      Transform& t = object->GetTransform();
      t.SetLocalPosition(node.position);
      t.SetLocalRotation(node.rotation);
      t.SetLocalScale(node.scale);
      if (!node.active) object->SetActive(false);
    }
    for (const PrefabComponent& c : node.components) {
      // Components are added in file order, after those a nested prefab gave its root. Bind finds
      // them again by position, so this order must not change.
      Component& added = object->AddComponent(c.type->Create());
      if (!c.enabled) added.SetEnabled(false);
    }
  }
}

// Copies every value of the file into the components Build made; nested files first, so the
// overrides of the file that nests them win.
void Bind(const Prefab& prefab, SceneObject** objects) {
  // Slots are numbered per file, so each nested file gets its own context in its own Bind call,
  // with targets relative to the pointer it was handed.
  const BindContext bind{objects, prefab.ReferenceTargets().data()};
  for (const PrefabNode& node : prefab.Nodes()) {
    SceneObject& object = *objects[node.object];
    size_t first = 1;  // components()[0] is the transform
    if (node.prefab) {
      Bind(*node.prefab, objects + node.object);
      // Skips what the nested root already has. If it brings two components, they sit at 1 and 2
      // behind the transform, and the first one added by this node is at 3.
      first += node.prefab->Objects()[0].components.size();
      for (const PrefabFieldOverride& o : node.fieldOverrides) {
        // Uses this file's context, not the nested one's, because a reference in an override is a
        // slot of the file that wrote it.
        o.value->Apply(*objects[node.object + o.object]->Components()[1 + o.component], bind);
      }
    }
    for (size_t k = 0; k < node.components.size(); ++k) {
      Component& component = *object.Components()[first + k];
      for (const auto& field : node.components[k].fields) field->Apply(component, bind);
    }
  }
}

// The whole-component rules, on the bound values and before any hook: what a file sets in one place
// and an override in another meets only here.
void CheckComponents(const Prefab& prefab, SceneObject** objects) {
  // Problems are collected across all components and thrown together, so one failed attempt shows
  // the whole list.
  std::vector<DataProblem> problems;
  for (const auto& [o, c] : prefab.CheckedComponents()) {
    const Component& component = *objects[o]->Components()[1 + c];
    const ComponentTypeInfo& type = *prefab.Objects()[o].components[c];
    ComponentIssues issues;
    for (const ComponentCheck& check : type.Checks()) check(component, issues);
    for (const ComponentProblem& p : issues.Problems()) {
      problems.push_back({prefab.DisplayName(), prefab.PathOf(o) + " " + type.Name() + "." + p.field, p.message});
    }
  }
  if (!problems.empty()) throw DataError(std::move(problems));
}

Scene& SceneFor(Transform* parent) { return parent ? parent->GetScene() : Engine::Current().GetScene(); }

// Callers must hold a DeferHooks guard, otherwise hooks could meet objects whose fields are not
// bound yet. The array is sized once up front, so the raw pointers handed to the passes stay
// valid.
std::vector<SceneObject*> Make(const Prefab& prefab, Scene& scene, Transform* parent) {
  std::vector<SceneObject*> objects(prefab.ObjectCount(), nullptr);
  try {
    Build(prefab, scene, parent, objects.data());
    Bind(prefab, objects.data());
    CheckComponents(prefab, objects.data());
  } catch (...) {
    // Nothing of a half-built instance may stay: its hooks never ran, so it goes quietly.
    for (uint32_t r : prefab.Roots()) {
      // A root's slot is still null when Build threw before reaching it.
      if (objects[r]) scene.Destroy(*objects[r]);
    }
    throw;
  }
  std::vector<SceneObject*> roots;
  roots.reserve(prefab.Roots().size());
  for (uint32_t r : prefab.Roots()) roots.push_back(objects[r]);
  return roots;
}


// Called before anything is created, so a refused prefab leaves the scene untouched.
void RequireOneRoot(const Prefab& prefab) {
  if (prefab.Roots().size() != 1) {
    throw std::invalid_argument(prefab.DisplayName() + " has " + std::to_string(prefab.Roots().size()) +
                                " roots; Instantiate takes a prefab with one (InstantiateAll takes a scene)");
  }
}

// Turns an empty handle into an exception before it is dereferenced.
const Prefab& Require(const Asset<Prefab>& prefab) {
  if (!prefab) throw std::invalid_argument("Instantiate was given an empty prefab handle");
  return *prefab;
}

}  // namespace

SceneObject& Instantiate(const Prefab& prefab, Transform* parent, const Vec3& position, const Quat& rotation) {
  RequireOneRoot(prefab);
  Scene& scene = SceneFor(parent);
  std::vector<SceneObject*> roots;
  {
    // The block ends the deferral before Awaken is called. The pose is set inside it, replacing
    // the one from the file, so creation hooks already see the final position and rotation.
    auto deferred = scene.DeferHooks();
    roots = Make(prefab, scene, parent);
    roots.front()->GetTransform().SetPositionAndRotation(position, rotation);
  }
  // Hooks run once the tree is whole, so a creation hook may already reach everything in the file.
  scene.Awaken(*roots.front());
  return *roots.front();
}

SceneObject& Instantiate(const Prefab& prefab, Transform* parent) {
  RequireOneRoot(prefab);
  // The root check above guarantees that front() has an element.
  return *InstantiateAll(prefab, parent).front();
}

SceneObject& Instantiate(const Asset<Prefab>& prefab, Transform* parent, const Vec3& position, const Quat& rotation) {
  return Instantiate(Require(prefab), parent, position, rotation);
}

SceneObject& Instantiate(const Asset<Prefab>& prefab, Transform* parent) { return Instantiate(Require(prefab), parent); }

std::vector<SceneObject*> InstantiateAll(const Prefab& prefab, Transform* parent) {
  Scene& scene = SceneFor(parent);
  std::vector<SceneObject*> roots;
  {
    auto deferred = scene.DeferHooks();
    roots = Make(prefab, scene, parent);
  }
  // Every root is built and bound before the first is awakened, so a hook in the first root can
  // already reach objects under the last.
  for (SceneObject* root : roots) scene.Awaken(*root);
  return roots;
}

std::vector<SceneObject*> LoadScene(AssetLibrary& library, std::string_view name, Transform* parent) {
  // The handle is dereferenced within the call expression, so even a temporary one keeps its
  // prefab until InstantiateAll returns.
  return InstantiateAll(*library.Load<Prefab>(name), parent);
}

std::vector<SceneObject*> BuildDormant(const Prefab& prefab, Scene& scene, Transform* parent) {
  // The guard lasts until the function returns, and no Awaken follows. A failed check still throws
  // and removes the objects, as in the other paths.
  auto deferred = scene.DeferHooks();
  return Make(prefab, scene, parent);
}

}  // namespace engine
