/*
 * Turns live scene objects into ordered JSON. WriteTree() builds one TreeWriteContext for the
 * roots and hands it down the recursion of WriteObject(), which writes an object's settings, then
 * its components, then its children. WriteComponent() looks up the registered type and lets each
 * field write itself, asking the context for a path when it refers to another object. A type or
 * reference that cannot be expressed ends the whole write with a DataError.
 */
#include "engine/data/scene_writer.h"

#include <algorithm>

#include "engine/data/data_error.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

nlohmann::ordered_json WriteObject(const SceneObject& object, const WriteContext& ctx) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["name"] = object.Name();
  if (object.Tag() != "Untagged") out["tag"] = object.Tag();
  if (object.Layer() != 0) out["layer"] = object.Layer();
  if (!object.ActiveSelf()) out["active"] = false;
  const Transform& t = object.GetTransform();
  nlohmann::ordered_json transform = nlohmann::ordered_json::object();
  if (t.LocalPosition() != Vec3(0.0f)) transform["position"] = (WritePlain(t.LocalPosition()));
  const Quat& q = t.LocalRotation();
  // A quaternion and its negative describe the same rotation, so both forms of "no rotation" are
  // left out.
  if (q != Quat(1.0f, 0.0f, 0.0f, 0.0f) && q != Quat(-1.0f, 0.0f, 0.0f, 0.0f)) {
    transform["rotation"] = (WritePlain(t.LocalRotation()));
  }
  if (t.LocalScale() != Vec3(1.0f)) transform["scale"] = (WritePlain(t.LocalScale()));
  if (!transform.empty()) out["transform"] = std::move(transform);

  nlohmann::ordered_json components = nlohmann::ordered_json::array();
  // Starts at 1 because the transform has already been written under its own key.
  for (size_t i = 1; i < object.Components().size(); ++i) {
    const Component& c = *object.Components()[i];
    if (c.IsMarkedForDestruction()) continue;
    components.push_back(WriteComponent(c, ctx));
  }
  if (!components.empty()) out["components"] = std::move(components);

  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const Transform* child : t.Children()) {
    // Skipping a child that is marked for destruction drops its whole subtree.
    if (!child->Owner().IsMarkedForDestruction()) children.push_back(WriteObject(child->Owner(), ctx));
  }
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace

std::string TreeWriteContext::PathOf(const SceneObject& object) const {
  std::vector<const SceneObject*> chain;
  // Collected from the object upwards, then reversed to run from the top down. With "Level" as the
  // written root below "World", the object "Door" gives World, Level, Door, and the path becomes
  // "/Level/Door".
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) chain.push_back(&t->Owner());
  std::reverse(chain.begin(), chain.end());
  // The written roots may sit below other objects: start the path at the first one on the chain.
  auto root = std::find_if(chain.begin(), chain.end(), [&](const SceneObject* o) {
    return std::find(roots_.begin(), roots_.end(), o) != roots_.end();
  });
  if (root == chain.end()) {
    throw DataError("", object.Path(), "a reference leads outside the objects being written");
  }
  std::string path;
  for (auto it = root; it != chain.end(); ++it) {
    const SceneObject& step = **it;
    // A file path takes the first object of a name, so a later namesake cannot be named.
    const SceneObject* first = nullptr;
    if (it == root) {
      // Roots are compared with the other given roots, in the order given, as they need not share
      // a parent.
      for (const SceneObject* r : roots_) {
        if (r->Name() == step.Name()) {
          first = r;
          break;
        }
      }
    } else {
      // The element before this one is its parent; it exists because the iterator is already past
      // the root.
      for (const Transform* sibling : (*(it - 1))->GetTransform().Children()) {
        if (sibling->Owner().Name() == step.Name()) {
          first = &sibling->Owner();
          break;
        }
      }
    }
    // With two children named "Lamp", a path to the second would lead a reader to the first, so it
    // is refused instead of silently changing the target.
    if (first != &step) {
      throw DataError("", object.Path(), "a reference cannot be written: \"" + step.Name() +
                                             "\" shares its name with an earlier sibling");
    }
    path += "/" + step.Name();
  }
  return path;
}

nlohmann::ordered_json WriteComponent(const Component& component, const WriteContext& ctx) {
  // typeid on a reference gives the object's actual class, so a derived component is looked up as
  // itself and not as its base.
  const ComponentTypeInfo* type = ComponentRegistry::Find(std::type_index(typeid(component)));
  if (!type) {
    throw DataError("", component.Owner().Path(),
                    "the component " + component.TypeName() + " is not registered, so it cannot be written");
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["type"] = type->Name();
  // A type with its own "enabled" field writes that key in the loop below, so the general flag
  // stays out of its way.
  if (!component.Enabled() && !type->FindField("enabled")) out["enabled"] = false;
  for (const auto& field : type->Fields()) {
    try {
      out[field->Name()] = field->Write(component, ctx);
    } catch (const DataError&) {
      // Errors such as those from PathOf() already say where they arose, so they pass on
      // unwrapped.
      throw;
    } catch (const std::exception& e) {
      throw DataError("", component.Owner().Path() + " " + type->Name() + "." + field->Name(), e.what());
    }
  }
  return out;
}

nlohmann::ordered_json WriteTree(const std::vector<const SceneObject*>& roots) {
  const TreeWriteContext ctx(roots);
  // One root is written as a bare object; several roots, or none, give a list.
  if (roots.size() == 1) return WriteObject(*roots.front(), ctx);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const SceneObject* root : roots) list.push_back(WriteObject(*root, ctx));
  return list;
}

}  // namespace engine
