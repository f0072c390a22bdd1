// Reading a scene or prefab file into a Prefab, checking everything and listing every problem.

#include <algorithm>

#include "engine/data/asset_library.h"
#include "engine/data/name_suggestion.h"
#include "engine/data/prefab.h"
#include "engine/data/prefab_references.h"
#include "engine/data/registry.h"

namespace engine {

class PrefabParser {
 public:
  explicit PrefabParser(const AssetSource& source)
      : source_(source), file_(source.DisplayName()), prefab_(std::make_shared<Prefab>()) {
    prefab_->name_ = source.Name();
    prefab_->displayName_ = source.DisplayName();
  }

  std::shared_ptr<Prefab> Parse() {
    const nlohmann::json& document = source_.Json();
    if (document.is_array()) {
      if (document.empty()) Problem("", "the file has no objects");
      for (size_t i = 0; i < document.size(); ++i) ParseObject(document[i], -1, -1, "", "[" + std::to_string(i) + "]");
    } else if (document.is_object()) {
      ParseObject(document, -1, -1, "", "");
    } else {
      Problem("", "expected an object (a prefab) or a list of objects (a scene), got " + DescribeJson(document));
    }
    prefab_->referenceTargets_ = references_.Resolve(prefab_->objects_, prefab_->roots_, problems_);
    if (!problems_.empty()) throw DataError(std::move(problems_));
    return prefab_;
  }

 private:
  void Problem(std::string where, std::string message) { problems_.push_back({file_, std::move(where), std::move(message)}); }

  FieldContext Context(std::string where) {
    return FieldContext(file_, std::move(where), &problems_, &source_.Library(), &references_);
  }

  // `place` names an entry in messages until its name is known ("/Level children[2]").
  void ParseObject(const nlohmann::json& json, int32_t parentNode, int32_t parentObject, const std::string& parentPath,
                   const std::string& place) {
    const std::string unnamed =
        parentPath.empty() ? (place.empty() ? std::string("/") : place) : parentPath + " " + place;
    if (!json.is_object()) {
      Problem(unnamed, "expected an object, got " + DescribeJson(json));
      return;
    }
    const bool instance = json.contains("prefab");
    PrefabNode node;
    node.parent = parentNode;

    // The name first: every later message names the object by its path.
    std::string path = parentPath + "/" + (place.empty() ? std::string("?") : place);
    if (json.contains("name")) {
      const nlohmann::json& name = json["name"];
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
        node.prefab = ctx.LoadAsset<Prefab>(json["prefab"].get<std::string>());
        if (node.prefab && node.prefab->Roots().size() != 1) {
          ctx.Error(node.prefab->Name() + " has " + std::to_string(node.prefab->Roots().size()) +
                    " roots; a prefab instance needs a prefab with exactly one");
          node.prefab = Asset<Prefab>();
        }
      }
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
    node.object = static_cast<uint32_t>(objects.size());
    if (instance && node.prefab) {
      const auto& inner = node.prefab->Objects();
      for (const PrefabObjectShape& shape : inner) {
        PrefabObjectShape copy = shape;
        copy.parent = shape.parent < 0 ? parentObject : shape.parent + static_cast<int32_t>(node.object);
        for (uint32_t& c : copy.children) c += node.object;
        objects.push_back(std::move(copy));
      }
      objects[node.object].name = node.name;
    } else {
      PrefabObjectShape shape;
      shape.name = node.name;
      shape.parent = parentObject;
      shape.placeholder = instance;
      objects.push_back(std::move(shape));
    }
    if (parentObject < 0) {
      prefab_->roots_.push_back(node.object);
    } else {
      objects[parentObject].children.push_back(node.object);
    }

    if (json.contains("components")) ParseComponents(json["components"], node, path);
    if (instance && node.prefab && json.contains("overrides")) ParseOverrides(json["overrides"], node, path);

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
                    "children[" + std::to_string(i) + "]");
      }
    }
  }

  void ReadSettings(const nlohmann::json& json, PrefabNode& node, const std::string& path) {
    if (json.contains("tag")) {
      FieldContext ctx = Context(path + " tag");
      node.setTag = ctx.Read(json["tag"], node.tag);
    }
    if (json.contains("layer")) {
      FieldContext ctx = Context(path + " layer");
      if (ctx.Read(json["layer"], node.layer)) {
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
        if (node.setRotation) node.rotation = Euler(degrees);
      } else if (key == "scale") {
        node.setScale = ctx.Read(value, node.scale);
      } else {
        ctx.Error("unknown key" + DidYouMean(key, {"position", "rotation", "scale"}));
      }
    }
  }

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
        if (auto decoded = DecodeField(*type, key, value, path + " " + typeName + "." + key)) {
          component.fields.push_back(std::move(decoded));
        }
      }
      node.components.push_back(std::move(component));
      prefab_->objects_[node.object].components.push_back(type);
    }
  }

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

  void ParseOverrides(const nlohmann::json& overrides, PrefabNode& node, const std::string& path) {
    if (!overrides.is_object()) {
      Problem(path + " overrides", "expected an object of \"path/Type.field\": value, got " + DescribeJson(overrides));
      return;
    }
    const Prefab& inner = *node.prefab;
    for (const auto& [key, value] : overrides.items()) {
      const std::string where = path + " " + key;
      const size_t slash = key.rfind('/');
      const std::string objectPath = slash == std::string::npos ? std::string() : key.substr(0, slash);
      const std::string fieldPart = slash == std::string::npos ? key : key.substr(slash + 1);
      const size_t dot = fieldPart.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == fieldPart.size()) {
        Problem(where, "an override is named \"path/Type.field\" (path empty for the instance's root)");
        continue;
      }
      std::string typeName = fieldPart.substr(0, dot);
      const std::string fieldName = fieldPart.substr(dot + 1);
      int index = 0;
      if (const size_t bracket = typeName.find('['); bracket != std::string::npos) {
        const std::string digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
        if (typeName.back() != ']' || digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          Problem(where, "a component index is written \"Type[1]\"");
          continue;
        }
        index = std::stoi(digits);
        typeName.resize(bracket);
      }

      if (!objectPath.empty() && objectPath.front() == '/') {
        Problem(where, "an override's path starts below the instance's root, without \"/\"");
        continue;
      }
      std::string why;
      const int32_t target = ResolveObjectPath(inner.Objects(), inner.Roots(), 0, objectPath, why);
      if (target < 0) {
        Problem(where, "in " + inner.Name() + ", " + why);
        continue;
      }
      const uint32_t object = node.object + static_cast<uint32_t>(target);

      if (typeName == "Object") {
        ParseObjectOverride(node, static_cast<uint32_t>(target), fieldName, value, where);
        continue;
      }
      const ComponentTypeInfo* type = ComponentRegistry::Find(typeName);
      if (!type) {
        Problem(where, "unknown component type \"" + typeName + "\"" + DidYouMean(typeName, TypeNames()));
        continue;
      }
      const auto& have = inner.Objects()[target].components;
      int seen = 0;
      int32_t component = -1;
      for (size_t i = 0; i < have.size(); ++i) {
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
      references_.SetOwner(object);
      if (auto decoded = DecodeField(*type, fieldName, value, where)) {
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
    if (o.setActive || o.setTag || o.setLayer) node.objectOverrides.push_back(std::move(o));
  }

  static const std::vector<std::string>& TypeNames() {
    static std::vector<std::string> names;
    names.clear();
    for (const ComponentTypeInfo* t : ComponentRegistry::All()) names.push_back(t->Name());
    return names;
  }

  const AssetSource& source_;
  std::string file_;
  std::shared_ptr<Prefab> prefab_;
  std::vector<DataProblem> problems_;
  FileReferences references_;
};

int32_t Prefab::FindObject(std::string_view path) const {
  std::string why;
  return ResolveObjectPath(objects_, roots_, -1, path, why);
}

namespace {

std::shared_ptr<Prefab> LoadPrefab(const AssetSource& source) { return PrefabParser(source).Parse(); }

}  // namespace

KELTRONA_REGISTER_ASSET(Prefab, ".json", LoadPrefab);

}  // namespace engine
