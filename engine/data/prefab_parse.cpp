// Reading a scene or prefab file into a Prefab, checking everything and listing every problem.

#include <algorithm>
#include <functional>
#include <typeindex>

#include "engine/data/asset_library.h"
#include "engine/data/name_suggestion.h"
#include "engine/data/prefab.h"
#include "engine/data/prefab_references.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

// One wording shared by the syntax-failure path and the three depth checks in ParseObject.
std::string DepthMessage() { return "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"; }

// The rest of a place inside a value: ".x[2]"; a few steps at most, so a deep value gives a short line.
std::string Tail(const std::vector<JsonStep>& steps, size_t from) {
  // With `from` = 3 and ten steps, steps 3 to 8 are written and step 9 becomes "..."; with nine
  // steps nothing is cut off.
  constexpr size_t kShown = 6;
  std::string text;
  for (size_t i = from; i < steps.size(); ++i) {
    if (i - from == kShown) return text + "...";
    text += steps[i].isIndex ? "[" + std::to_string(steps[i].index) + "]" : "." + steps[i].key;
  }
  return text;
}

// Where a fault found while parsing the text lies, in the terms of the file format: the object's
// path, then the component field, setting or override ("/Level/Zone FieldSampler.speed"). The
// document holds what was read before the fault, so names after it are not known yet; those
// objects are named by their place. A place below the deepest object allowed is named there.
// `instanceName` gives the root name of a prefab an unnamed instance makes ("" when unknown).
std::string LocateInFile(const nlohmann::json& document, const std::vector<JsonStep>& steps,
                         const std::function<std::string(const std::string&)>& instanceName, bool& tooDeep) {
  // Reset first, so that the early returns below leave it false; only the depth test sets it.
  tooDeep = false;
  const nlohmann::json* at = &document;
  size_t i = 0;
  std::string parentPath;
  std::string place;
  if (document.is_array()) {
    // In a list the first step has to pick a root. Without an index there is no object to name, so
    // the place stays empty.
    if (steps.empty() || !steps[0].isIndex) return "";
    place = "[" + std::to_string(steps[0].index) + "]";
    // The faulty element may not have been stored before the fault. A null here makes the loop
    // fall back on its place, such as "[2]".
    at = steps[0].index < document.size() ? &document[steps[0].index] : nullptr;
    i = 1;
  }
  // One pass per object, counted from 1 as in ParseObject. A pass either returns or uses up two
  // steps ("children" and its index), so the loop ends.
  for (int depth = 1;; ++depth) {
    if (!at || !at->is_object()) return parentPath.empty() ? place : parentPath + " " + place;
    const auto name = at->find("name");
    const bool named = name != at->end() && name->is_string() && !name->get_ref<const std::string&>().empty();
    std::string shown = named ? name->get<std::string>() : std::string();
    // An instance without a name of its own is shown under the name of its prefab's root, as
    // ParseObject does, so both kinds of message give the same path.
    if (shown.empty() && at->contains("prefab") && (*at)["prefab"].is_string()) {
      shown = instanceName((*at)["prefab"].get<std::string>());
    }
    if (shown.empty()) shown = place.empty() ? std::string("?") : place;
    const std::string path = parentPath + "/" + shown;
    // Tested before the next step is looked at: the object on level 65 is named here, however much
    // deeper the fault itself lies.
    if (depth > kMaxObjectDepth) {
      tooDeep = true;
      return path;
    }
    if (i == steps.size()) return path;
    const JsonStep& step = steps[i];
    // The list branches need a step with an index after the key. A fault at "children" itself,
    // with no element, falls through to the plain key at the end.
    const bool indexed = i + 1 < steps.size() && steps[i + 1].isIndex;
    if (step.key == "children" && indexed) {
      const auto children = at->find("children");
      // For the steps children, 2, tag under "/Level", `at` becomes the third child or null,
      // `place` becomes "children[2]", and the next pass starts at "tag".
      const size_t k = steps[i + 1].index;
      at = children != at->end() && children->is_array() && k < children->size() ? &(*children)[k] : nullptr;
      parentPath = path;
      place = "children[" + std::to_string(k) + "]";
      i += 2;
      continue;
    }
    if (step.key == "components" && indexed) {
      const auto components = at->find("components");
      const size_t k = steps[i + 1].index;
      const nlohmann::json* component =
          components != at->end() && components->is_array() && k < components->size() ? &(*components)[k] : nullptr;
      // The type is known only if it was read before the fault. Otherwise the component is named
      // by its index.
      const bool typed = component && component->is_object() && component->contains("type") &&
                         (*component)["type"].is_string();
      if (typed && i + 2 < steps.size() && !steps[i + 2].isIndex) {
        // The steps components, 0, color, 1 on "/Level" with a MoveModifier give "/Level
        // MoveModifier.color[1]": the field is two steps on, the tail starts at the third.
        return path + " " + (*component)["type"].get<std::string>() + "." + steps[i + 2].key + Tail(steps, i + 3);
      }
      return path + " components[" + std::to_string(k) + "]" + Tail(steps, i + 2);
    }
    // An override key already spells out object path, type and field, so it follows the path
    // unchanged and "overrides" itself is left out.
    if (step.key == "overrides" && i + 1 < steps.size() && !steps[i + 1].isIndex) {
      return path + " " + steps[i + 1].key + Tail(steps, i + 2);
    }
    if (step.key == "transform" && i + 1 < steps.size() && !steps[i + 1].isIndex) {
      return path + " transform." + steps[i + 1].key + Tail(steps, i + 2);
    }
    return path + " " + step.key + Tail(steps, i + 1);
  }
}

}  // namespace

// Reads one file in a single walk over its entries. The steps share three things: the problem
// list, the object shapes made so far, and the scene references waiting to be resolved. Parse
// appends to all of them, so a parser serves for one call only.
class PrefabParser {
 public:
  explicit PrefabParser(const AssetSource& source)
      : source_(source), file_(source.DisplayName()), prefab_(std::make_shared<Prefab>()) {
    prefab_->name_ = source.Name();
    prefab_->displayName_ = source.DisplayName();
  }

  // A text that does not parse throws at once with that one fault. Otherwise the walk goes on past
  // bad entries and collects their problems, references are resolved against the finished object
  // list, and a single DataError carries everything found. The prefab is returned only when the
  // list is empty.
  std::shared_ptr<Prefab> Parse() {
    JsonFailure failure;
    nlohmann::json partial;
    const nlohmann::json* parsed = source_.TryJson(failure, partial);
    if (!parsed) {
      bool tooDeep = false;
      // A syntax error has no place of its own; it names its line and column.
      auto instanceName = [this](const std::string& prefab) {
        // The name only improves the message, so a failure to load this prefab is dropped in
        // favour of the fault being reported.
        AssetLibrary::Failure ignored;
        const auto record = source_.Library().TryLoad(prefab, std::type_index(typeid(Prefab)), ignored);
        // Index 0 exists in a loaded prefab: an empty list is a problem, and a file with problems
        // throws instead of loading.
        return record ? static_cast<const Prefab*>(record->value.get())->Objects()[0].name : std::string();
      };
      const std::string where =
          failure.place.empty() ? std::string() : LocateInFile(partial, failure.place, instanceName, tooDeep);
      // Past the depth limit the nesting is the real trouble, so its message replaces the one from
      // the JSON reader.
      throw DataError(file_, where, tooDeep ? DepthMessage() : failure.message);
    }
    const nlohmann::json& document = *parsed;
    if (document.is_array()) {
      if (document.empty()) Problem("", "the file has no objects");
      for (size_t i = 0; i < document.size(); ++i) ParseObject(document[i], -1, -1, "", "[" + std::to_string(i) + "]", 1);
    } else if (document.is_object()) {
      ParseObject(document, -1, -1, "", "", 1);
    } else {
      Problem("", "expected an object (a prefab) or a list of objects (a scene), got " + DescribeJson(document));
    }
    // Resolved only now because a path may lead to a sibling or root that stands later in the
    // file. It runs even after other problems, so bad paths are listed in the same error.
    prefab_->referenceTargets_ = references_.Resolve(prefab_->objects_, prefab_->roots_, problems_);
    if (!problems_.empty()) throw DataError(std::move(problems_));
    const auto& objects = prefab_->objects_;
    // The shapes of nested prefabs were copied into this list with their components, so this one
    // pass covers them too, with indices that count in this file's objects.
    for (uint32_t o = 0; o < objects.size(); ++o) {
      for (uint32_t c = 0; c < objects[o].components.size(); ++c) {
        if (!objects[o].components[c]->Checks().empty()) prefab_->checkedComponents_.emplace_back(o, c);
      }
    }
    return prefab_;
  }

 private:
  // Records without throwing; the caller decides whether to skip the value, the entry or the whole
  // object.
  void Problem(std::string where, std::string message) { problems_.push_back({file_, std::move(where), std::move(message)}); }

  // Values read through this context report into the same problem list and add their scene
  // references to this file's set.
  FieldContext Context(std::string where) {
    return FieldContext(file_, std::move(where), &problems_, &source_.Library(), &references_);
  }

  // `place` names an entry in messages until its name is known ("/Level children[2]"); `depth` is
  // 1 for a root.
  void ParseObject(const nlohmann::json& json, int32_t parentNode, int32_t parentObject, const std::string& parentPath,
                   const std::string& place, int depth) {
    // Gives "/Level children[2]" for a child, "[1]" for a root in a list and "/" for a file of one
    // object.
    const std::string unnamed =
        parentPath.empty() ? (place.empty() ? std::string("/") : place) : parentPath + " " + place;
    if (!json.is_object()) {
      Problem(unnamed, "expected an object, got " + DescribeJson(json));
      return;
    }
    // The key alone decides. An entry whose "prefab" has a bad value still counts as an instance
    // and later becomes a placeholder, not a plain object.
    const bool instance = json.contains("prefab");
    PrefabNode node;
    node.parent = parentNode;

    // The name first: every later message names the object by its path.
    std::string path = parentPath + "/" + (place.empty() ? std::string("?") : place);
    if (json.contains("name")) {
      const nlohmann::json& name = json["name"];
      // A slash separates the steps of a path, so an object with one in its name could not be
      // reached. After a bad name the object is still read, under its place.
      if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
          name.get_ref<const std::string&>().find('/') != std::string::npos) {
        Problem(unnamed + " name", "expected a non-empty name without \"/\", got " + DescribeJson(name));
      } else {
        node.name = name.get<std::string>();
        node.setName = true;
        path = parentPath + "/" + node.name;
      }
    } else if (!instance) {
      Problem(unnamed, "an object needs a \"name\"");
    }
    // A root has depth 1, so depth 64 passes and 65 is refused.
    if (depth > kMaxObjectDepth) {
      // Nothing below is read: the limit is what keeps the recursion short.
      Problem(path, DepthMessage());
      return;
    }
    // While this file loads as a nested prefab, the levels above it count too: with 60 held, depth
    // 4 passes and depth 5 makes 65. This refusal depends on where the file is used, not on the
    // file alone, and the library is told of it.
    if (const int holding = source_.Library().HoldingDepth(); holding > 0 && depth + holding > kMaxObjectDepth) {
      source_.Library().NoteRefusedByHoldingDepth();
      Problem(path, DepthMessage() + " where this file is used, " + std::to_string(holding) + " levels deep");
      return;
    }

    for (const auto& [key, value] : json.items()) {
      static const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "transform", "components",
                                                           "children", "prefab", "overrides"};
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
        Problem(path + " " + key, "unknown key" + DidYouMean(key, kObjectKeys));
      } else if (key == "overrides" && !instance) {
        Problem(path + " overrides", "only a prefab instance (an object with \"prefab\") has overrides");
      }
    }

    if (instance) {
      FieldContext ctx = Context(path + " prefab");
      if (!json["prefab"].is_string() || json["prefab"].get_ref<const std::string&>().empty()) {
        ctx.Expected("the name of a prefab file", json["prefab"]);
      } else {
        {
          // The prefab's root takes the instance's own level, so only the levels above it are
          // held: 2 for an instance at depth 3. The inner braces end the scope right after the
          // load, so the count does not reach later work.
          AssetLibrary::HoldingScope holding(source_.Library(), depth - 1);
          node.prefab = ctx.LoadAsset<Prefab>(json["prefab"].get<std::string>());
        }
        // An instance stands for one object with one name, one parent and one place for added
        // children, so a scene with several roots does not fit. Clearing the prefab turns the
        // entry into a placeholder, and reading goes on.
        if (node.prefab && node.prefab->Roots().size() != 1) {
          ctx.Error(node.prefab->Name() + " has " + std::to_string(node.prefab->Roots().size()) +
                    " roots; a prefab instance needs a prefab with exactly one");
          // Checks the whole depth of the loaded prefab at this spot. For an instance at depth 10,
          // a prefab 55 deep makes 9 + 55 = 64 and fits; one 56 deep is refused.
          node.prefab = Asset<Prefab>();
        } else if (node.prefab && depth - 1 + node.prefab->Depth() > kMaxObjectDepth) {
          ctx.Error(node.prefab->Name() + " is " + std::to_string(node.prefab->Depth()) + " levels deep; here that makes " +
                    DepthMessage());
          node.prefab = Asset<Prefab>();
        }
      }
      // The root's name is borrowed for paths and messages. `setName` stays false, so the entry is
      // not marked as replacing it.
      if (!node.setName && node.prefab) {
        node.name = node.prefab->Objects()[0].name;
        path = parentPath + "/" + node.name;
      } else if (!node.setName) {
        node.name = place.empty() ? std::string("?") : place;
      }
    }

    ReadSettings(json, node, path);

    // The objects this entry makes, for paths and component checks.
    auto& objects = prefab_->objects_;
    // Taken before anything is appended: it is the index the entry's first object is about to get.
    node.object = static_cast<uint32_t>(objects.size());
    if (instance && node.prefab) {
      const auto& inner = node.prefab->Objects();
      for (const PrefabObjectShape& shape : inner) {
        PrefabObjectShape copy = shape;
        // Indices inside the nested prefab start at 0 and are shifted to this file's. With
        // `node.object` = 5, a child at 1 lands at 6, its parent 0 becomes 5, and the nested root
        // is hung under `parentObject`.
        copy.parent = shape.parent < 0 ? parentObject : shape.parent + static_cast<int32_t>(node.object);
        for (uint32_t& c : copy.children) c += node.object;
        objects.push_back(std::move(copy));
      }
      // Paths in this file use the instance's name. Only the copied shape changes; the nested
      // prefab keeps its own.
      objects[node.object].name = node.name;
    } else {
      PrefabObjectShape shape;
      shape.name = node.name;
      shape.parent = parentObject;
      // True only for an instance whose prefab was not loaded. Paths that lead into it then fail
      // without a second message.
      shape.placeholder = instance;
      objects.push_back(std::move(shape));
    }
    // An instance at depth 3 with a prefab 4 levels deep reaches 2 + 4 = 6; a plain object reaches
    // just its own depth.
    prefab_->depth_ = std::max(prefab_->depth_, depth - 1 + (instance && node.prefab ? node.prefab->Depth() : 1));
    // Only the entry's first object is linked here, since the objects inside a nested prefab
    // brought their links along. Under an instance, a new child comes after the children the
    // prefab's root already has.
    if (parentObject < 0) {
      prefab_->roots_.push_back(node.object);
    } else {
      objects[parentObject].children.push_back(node.object);
    }

    // Has to follow the append above, because component types are added to the shape at
    // `node.object`.
    if (json.contains("components")) ParseComponents(json["components"], node, path);
    if (instance && node.prefab && json.contains("overrides")) ParseOverrides(json["overrides"], node, path);

    // Index and object number are saved before the node is moved away. The entry goes in ahead of
    // its children, so a parent's index is smaller than theirs, and indices stay valid while the
    // recursion makes the list grow.
    const size_t nodeIndex = prefab_->nodes_.size();
    const uint32_t object = node.object;
    prefab_->nodes_.push_back(std::move(node));

    if (json.contains("children")) {
      const nlohmann::json& children = json["children"];
      if (!children.is_array()) {
        Problem(path + " children", "expected a list of objects, got " + DescribeJson(children));
        return;
      }
      for (size_t i = 0; i < children.size(); ++i) {
        ParseObject(children[i], static_cast<int32_t>(nodeIndex), static_cast<int32_t>(object), path,
                    "children[" + std::to_string(i) + "]", depth + 1);
      }
    }
  }

  // The `set` flags record which settings the file gave with a usable value; on an instance only
  // those replace the root's. A missing key leaves the flag false and the default in place.
  void ReadSettings(const nlohmann::json& json, PrefabNode& node, const std::string& path) {
    if (json.contains("tag")) {
      FieldContext ctx = Context(path + " tag");
      node.setTag = ctx.Read(json["tag"], node.tag);
    }
    if (json.contains("layer")) {
      FieldContext ctx = Context(path + " layer");
      if (ctx.Read(json["layer"], node.layer)) {
        // A number outside the range is reported and left unmarked: 31 sets the flag, 32 does not.
        node.setLayer = node.layer >= 0 && node.layer <= 31;
        if (!node.setLayer) ctx.Error("a layer lies in 0..31, got " + std::to_string(node.layer));
      }
    }
    if (json.contains("active")) {
      FieldContext ctx = Context(path + " active");
      node.setActive = ctx.Read(json["active"], node.active);
    }
    if (!json.contains("transform")) return;
    const nlohmann::json& transform = json["transform"];
    if (!transform.is_object()) {
      Problem(path + " transform", "expected an object with position, rotation and scale, got " + DescribeJson(transform));
      return;
    }
    for (const auto& [key, value] : transform.items()) {
      FieldContext ctx = Context(path + " transform." + key);
      if (key == "position") {
        node.setPosition = ctx.Read(value, node.position);
      } else if (key == "rotation") {
        Vec3 degrees(0.0f);
        node.setRotation = ctx.Read(value, degrees);
        // The node keeps a quaternion, so the degrees are converted here once, and only if they
        // could be read.
        if (node.setRotation) node.rotation = Euler(degrees);
      } else if (key == "scale") {
        node.setScale = ctx.Read(value, node.scale);
      } else {
        ctx.Error("unknown key" + DidYouMean(key, {"position", "rotation", "scale"}));
      }
    }
  }

  // A bad entry is reported and skipped so that the rest of the list is still checked. A good one
  // is added both to the node, with its values, and to the object's shape, by type alone.
  void ParseComponents(const nlohmann::json& list, PrefabNode& node, const std::string& path) {
    if (!list.is_array()) {
      Problem(path + " components", "expected a list of components, got " + DescribeJson(list));
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& json = list[i];
      const std::string place = path + " components[" + std::to_string(i) + "]";
      if (!json.is_object()) {
        Problem(place, "expected a component object with a \"type\", got " + DescribeJson(json));
        continue;
      }
      if (!json.contains("type") || !json["type"].is_string()) {
        Problem(place, json.contains("type") ? "expected a type name, got " + DescribeJson(json["type"])
                                             : std::string("a component needs a \"type\""));
        continue;
      }
      const std::string& typeName = json["type"].get_ref<const std::string&>();
      const ComponentTypeInfo* type = ComponentRegistry::Find(typeName);
      if (!type) {
        Problem(place, "unknown component type \"" + typeName + "\"" + DidYouMean(typeName, TypeNames()));
        continue;
      }
      PrefabComponent component;
      component.type = type;
      // Set before any field is decoded: a reference found in a field is stored with this object,
      // from which its relative path starts.
      references_.SetOwner(node.object);
      for (const auto& [key, value] : json.items()) {
        if (key == "type") continue;
        // "enabled" is the component's own switch, unless the type has a field of that name.
        if (key == "enabled" && !type->FindField(key)) {
          if (value.is_boolean()) {
            component.enabled = value.get<bool>();
          } else {
            Problem(path + " " + typeName + ".enabled", "expected true or false, got " + DescribeJson(value));
          }
          continue;
        }
        // A field that gives no value is left out, but the component stays, so references to its
        // type do not raise a misleading second problem.
        if (auto decoded = DecodeField(*type, key, value, path + " " + typeName + "." + key)) {
          component.fields.push_back(std::move(decoded));
        }
      }
      node.components.push_back(std::move(component));
      prefab_->objects_[node.object].components.push_back(type);
    }
  }

  // Used for component fields and for overrides, so both accept the same names and values. Null
  // means the caller has nothing to store.
  std::unique_ptr<DecodedField> DecodeField(const ComponentTypeInfo& type, const std::string& name,
                                            const nlohmann::json& value, std::string where) {
    const FieldBinding* field = type.FindField(name);
    if (!field) {
      std::vector<std::string> names;
      for (const auto& f : type.Fields()) names.push_back(f->Name());
      Problem(std::move(where), type.Name() + " has no field \"" + name + "\"" + DidYouMean(name, names));
      return nullptr;
    }
    FieldContext ctx = Context(std::move(where));
    return field->Decode(value, ctx);
  }

  // Needs a loaded `node.prefab`; ParseObject checks that. Each key is cut into path, type, index
  // and field, then looked up in the nested prefab. "Fins/Fin/MeshRenderer[1].color" gives the
  // path "Fins/Fin", the type MeshRenderer, index 1 and the field color.
  void ParseOverrides(const nlohmann::json& overrides, PrefabNode& node, const std::string& path) {
    if (!overrides.is_object()) {
      Problem(path + " overrides", "expected an object of \"path/Type.field\": value, got " + DescribeJson(overrides));
      return;
    }
    const Prefab& inner = *node.prefab;
    for (const auto& [key, value] : overrides.items()) {
      const std::string where = path + " " + key;
      // The last slash ends the object path and the first dot after it ends the type, so an object
      // name may contain dots, as in "Arm.L/MeshRenderer.color".
      const size_t slash = key.rfind('/');
      const std::string objectPath = slash == std::string::npos ? std::string() : key.substr(0, slash);
      const std::string fieldPart = slash == std::string::npos ? key : key.substr(slash + 1);
      const size_t dot = fieldPart.find('.');
      // Refuses a key without a dot, one without a type (".color") and one without a field
      // ("MeshRenderer.").
      if (dot == std::string::npos || dot == 0 || dot + 1 == fieldPart.size()) {
        Problem(where, "an override is named \"path/Type.field\" (path empty for the instance's root)");
        continue;
      }
      std::string typeName = fieldPart.substr(0, dot);
      const std::string fieldName = fieldPart.substr(dot + 1);
      int index = 0;
      if (const size_t bracket = typeName.find('['); bracket != std::string::npos) {
        // In "Mesh[1]" the size is 7 and the bracket at 4, which leaves one digit. For "Mesh[" the
        // length wraps to a huge number, substr yields an empty string, and the test below refuses
        // it. The limit of four digits keeps stoi in range.
        const std::string digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
        if (typeName.back() != ']' || digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          Problem(where, "a component index is written \"Type[1]\"");
          continue;
        }
        index = std::stoi(digits);
        typeName.resize(bracket);
      }

      // ResolveObjectPath would take a leading slash as a path from the roots, so it is refused
      // before the call.
      if (!objectPath.empty() && objectPath.front() == '/') {
        Problem(where, "an override's path starts below the instance's root, without \"/\"");
        continue;
      }
      std::string why;
      // Starts from object 0, the nested prefab's single root; an empty path stays there.
      const int32_t target = ResolveObjectPath(inner.Objects(), inner.Roots(), 0, objectPath, why);
      if (target < 0) {
        Problem(where, "in " + inner.Name() + ", " + why);
        continue;
      }
      // The same object counted among this file's objects; `target` counts inside the nested
      // prefab.
      const uint32_t object = node.object + static_cast<uint32_t>(target);

      // Comes before the registry lookup, so "Object" means the object's own settings even if a
      // component type had that name.
      if (typeName == "Object") {
        ParseObjectOverride(node, static_cast<uint32_t>(target), fieldName, value, where);
        continue;
      }
      const ComponentTypeInfo* type = ComponentRegistry::Find(typeName);
      if (!type) {
        Problem(where, "unknown component type \"" + typeName + "\"" + DidYouMean(typeName, TypeNames()));
        continue;
      }
      // Searched in the nested prefab's own shape, so components this instance adds are not
      // counted.
      const auto& have = inner.Objects()[target].components;
      int seen = 0;
      int32_t component = -1;
      for (size_t i = 0; i < have.size(); ++i) {
        // `seen` grows only on a matching type. With index 1 and the types A, B, A, the first A
        // raises it to 1 and the second matches, giving component 2. If nothing matches, it holds
        // the total for the message.
        if (have[i] == type && seen++ == index) {
          component = static_cast<int32_t>(i);
          break;
        }
      }
      if (component < 0) {
        const std::string objectName = prefab_->objects_[object].name;
        Problem(where, seen == 0 ? objectName + " in " + inner.Name() + " has no " + typeName
                                 : objectName + " in " + inner.Name() + " has " + std::to_string(seen) + " " + typeName +
                                       ", not " + std::to_string(index + 1));
        continue;
      }
      // The owner is this file's index, so a reference in the override starts at the overridden
      // object and may lead anywhere in this file.
      references_.SetOwner(object);
      if (auto decoded = DecodeField(*type, fieldName, value, where)) {
        // Stored with the nested prefab's indices, not this file's.
        node.fieldOverrides.push_back({static_cast<uint32_t>(target), static_cast<uint32_t>(component), std::move(decoded)});
      }
    }
  }

  void ParseObjectOverride(PrefabNode& node, uint32_t target, const std::string& setting, const nlohmann::json& value,
                           const std::string& where) {
    PrefabObjectOverride o;
    o.object = target;
    FieldContext ctx = Context(where);
    if (setting == "active") {
      o.setActive = ctx.Read(value, o.active);
    } else if (setting == "tag") {
      o.setTag = ctx.Read(value, o.tag);
    } else if (setting == "layer") {
      if (ctx.Read(value, o.layer)) {
        o.setLayer = o.layer >= 0 && o.layer <= 31;
        if (!o.setLayer) ctx.Error("a layer lies in 0..31, got " + std::to_string(o.layer));
      }
    } else {
      ctx.Error("an object override sets active, tag or layer" + DidYouMean(setting, {"active", "tag", "layer"}));
    }
    // Kept only if its value was usable. Each key makes its own entry, so one object may have
    // several.
    if (o.setActive || o.setTag || o.setLayer) node.objectOverrides.push_back(std::move(o));
  }

  static const std::vector<std::string>& TypeNames() {
    static std::vector<std::string> names;
    names.clear();
    for (const ComponentTypeInfo* t : ComponentRegistry::All()) names.push_back(t->Name());
    return names;
  }

  // Held by reference, so the source has to outlive the parser.
  const AssetSource& source_;
  std::string file_;
  std::shared_ptr<Prefab> prefab_;
  std::vector<DataProblem> problems_;
  FileReferences references_;
};

// The owner -1 makes the search start at the roots, with or without a leading slash. The reason
// for a failure is dropped.
int32_t Prefab::FindObject(std::string_view path) const {
  std::string why;
  return ResolveObjectPath(objects_, roots_, -1, path, why);
}

// Climbs from the object to its root and puts each name in front. The index has to be one of
// Objects().
std::string Prefab::PathOf(uint32_t object) const {
  std::string path;
  for (int32_t at = static_cast<int32_t>(object); at >= 0; at = objects_[at].parent) path = "/" + objects_[at].name + path;
  return path;
}

namespace {

std::shared_ptr<Prefab> LoadPrefab(const AssetSource& source) { return PrefabParser(source).Parse(); }

}  // namespace

KELTRONA_REGISTER_ASSET(Prefab, ".json", LoadPrefab);

}  // namespace engine
