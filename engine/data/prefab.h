#pragma once
// Prefab: a scene or prefab file, parsed and checked once, ready to be instantiated any number of
// times. Every value in it is decoded already; an instantiation only makes the objects and copies.
//
// File format (one JSON file per scene or prefab; any ".json" file whose ending no data-asset type
// claims). The file is one object (a prefab) or a list of objects (a scene with several roots):
//
//   {
//     "name": "Zone",                        required, except on a prefab instance
//     "tag": "Untagged", "layer": 0,         optional; layer 0..31
//     "active": true,                        optional
//     "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//                                            rotation in Euler degrees; each part optional
//     "components": [{"type": "MoveModifier", "slowDuration": 2.5, "aim": "AimTarget"}],
//     "children": [ ...objects... ]
//   }
//
// A child may be a prefab instance: "prefab" names the file, and the instance may also carry
// name, tag, layer, active and transform (they replace those of the prefab's root), "components"
// and "children" (added to the instance's root after its own), and "overrides":
//
//   {"prefab": "prefabs/zone.json", "name": "Zone3", "transform": {"position": [0, 0, 40]},
//    "overrides": {
//      "MoveModifier.slowDuration": 3,              a field of a component on the instance root
//      "AimTarget/SphereCollider.radius": 1.5,      on an object below it, by path from the root
//      "Fins/Fin/MeshRenderer[1].color": "#ff0000", the second MeshRenderer of that object
//      "AimTarget/Object.active": false             the object's own active, tag or layer
//    }}
//
// An override key is "<object path below the instance root>/<Type>[index].<field>"; the path is
// empty for the root itself, the index counts components of that type on the object (default 0).
// Override values are read like the field, and their scene references use this file's paths.
//
// Scene references are paths inside the file: "/Canvas/MainPanel" from the file's roots, or
// relative to the object holding the field: "Arm/Hand" (below it), "." (itself), ".." (its parent),
// "../Sibling". A name matches the first child of that name. Paths reach into prefab instances.
// A component reference ("Ref<T>") names the object; its first component of type T is taken.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/component_type.h"

namespace engine {

class Prefab;

// Objects of one instance nest at most this deep, nested prefabs counted: deeper files are damaged
// or hostile, and loading, building and every walk over the tree recurse once per level.
inline constexpr int kMaxObjectDepth = 64;

// One component of an object in the file, with the fields the file sets.
struct PrefabComponent {
  const ComponentTypeInfo* type = nullptr;
  bool enabled = true;  // "enabled": false starts the component switched off
  std::vector<std::unique_ptr<DecodedField>> fields;
};

// A field override on an object of a nested prefab instance.
struct PrefabFieldOverride {
  uint32_t object = 0;     // index among the nested instance's objects
  uint32_t component = 0;  // index among that object's components, the transform not counted
  std::unique_ptr<DecodedField> value;
};

// An override of an object's own settings in a nested prefab instance.
struct PrefabObjectOverride {
  uint32_t object = 0;
  bool setActive = false, active = true;
  bool setTag = false;
  std::string tag;
  bool setLayer = false;
  int layer = 0;
};

// One entry of the file, in depth-first file order: an object, or a prefab instance.
struct PrefabNode {
  int32_t parent = -1;     // index of the parent entry in the same file; -1 for a root
  uint32_t object = 0;     // index of this entry's (root) object among the instance's objects
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  std::vector<PrefabComponent> components;  // an instance: added after those of the prefab's root

  // A prefab instance: `prefab` builds the objects; the settings marked here replace its root's.
  Asset<Prefab> prefab;
  bool setName = false, setTag = false, setLayer = false, setActive = false;
  bool setPosition = false, setRotation = false, setScale = false;
  std::vector<PrefabFieldOverride> fieldOverrides;
  std::vector<PrefabObjectOverride> objectOverrides;
};

// The shape of one object an instantiation makes, for paths and checks made against the file.
struct PrefabObjectShape {
  std::string name;
  int32_t parent = -1;  // index among the instance's objects; -1 for a root
  std::vector<uint32_t> children;
  std::vector<const ComponentTypeInfo*> components;  // the transform not counted
  bool placeholder = false;  // while parsing: stands for a nested prefab that failed to load
};

class Prefab {
 public:
  // The file's name below the asset root, and how messages name it.
  const std::string& Name() const { return name_; }
  const std::string& DisplayName() const { return displayName_; }

  const std::vector<PrefabNode>& Nodes() const { return nodes_; }
  // Every object one instantiation makes, nested prefabs included, in depth-first file order.
  const std::vector<PrefabObjectShape>& Objects() const { return objects_; }
  size_t ObjectCount() const { return objects_.size(); }
  // Indices into Objects() of the roots.
  const std::vector<uint32_t>& Roots() const { return roots_; }
  // Per scene-reference slot of this file: the index of its target among Objects().
  const std::vector<uint32_t>& ReferenceTargets() const { return referenceTargets_; }

  // The object at a path from the file's roots ("/Root/Child" or "Root/Child"); -1 when none.
  int32_t FindObject(std::string_view path) const;
  // The path of one of Objects() inside the file: "/Root/Child".
  std::string PathOf(uint32_t object) const;
  // How deep the objects nest: 1 for a file of single objects.
  int Depth() const { return depth_; }
  // The components (object index, index among its components) whose type has whole-component rules,
  // run on each instance once its values are bound.
  const std::vector<std::pair<uint32_t, uint32_t>>& CheckedComponents() const { return checkedComponents_; }

 private:
  friend class PrefabParser;
  std::string name_;
  std::string displayName_;
  std::vector<PrefabNode> nodes_;
  std::vector<PrefabObjectShape> objects_;
  std::vector<uint32_t> roots_;
  std::vector<uint32_t> referenceTargets_;
  std::vector<std::pair<uint32_t, uint32_t>> checkedComponents_;
  int depth_ = 0;
};

}  // namespace engine
