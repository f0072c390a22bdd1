/*
 * Saves chosen fields of a live component into the scene or prefab file its objects were made
 * from, leaving the rest of the file's content as it was. Write() parses the file, computes the
 * new values, lets Locate() find the place for them, merges them in and replaces the file.
 * Locate() follows the object's ancestors down from the root, matching file entries by position
 * and checking them by name; where the path enters a nested prefab, the values go to that
 * instance's overrides instead. A mismatch throws a DataError before anything is written.
 */
#include "engine/data/write_back.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/data/asset_library.h"
#include "engine/data/json_format.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_splice.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"
#include "engine/data/scene_writer.h"

namespace engine {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Puts a new value where an old one was, keeping the old one's key order (and so the file's) where
// both are objects; keys the new value lacks go, new keys come last.
void Merge(OrderedJson& place, OrderedJson value) {
  if (!place.is_object() || !value.is_object()) {
    // Arrays of equal length are merged element by element, so objects inside them keep their key
    // order as well. With a different length, positions no longer correspond and the array is
    // replaced whole.
    if (place.is_array() && value.is_array() && place.size() == value.size()) {
      for (size_t i = 0; i < value.size(); ++i) Merge(place[i], std::move(value[i]));
      return;
    }
    place = std::move(value);
    return;
  }
  // Keys are gathered first and erased afterwards, because erasing during the loop would
  // invalidate its iterator.
  std::vector<std::string> gone;
  for (auto it = place.begin(); it != place.end(); ++it) {
    if (!value.contains(it.key())) gone.push_back(it.key());
  }
  for (const std::string& key : gone) place.erase(key);
  // For a new key, operator[] appends a null, which the recursive call then replaces with the
  // value.
  for (auto it = value.begin(); it != value.end(); ++it) Merge(place[it.key()], std::move(it.value()));
}

// Holds the state of one write. The roots are kept by reference, so the caller's vector must
// outlive this object.
class WriteBack {
 public:
  WriteBack(AssetLibrary& library, std::string_view fileName, const std::vector<SceneObject*>& roots)
      : library_(library), name_(AssetLibrary::NormalName(fileName)), display_(library.DisplayName(fileName)),
        roots_(roots) {
    if (name_.empty()) Fail("", "not an asset name");
  }

  void Write(const Component& component, const std::vector<std::string>& fieldNames) {
    // Set before anything else, as Locate() and its helpers read type_ to recognise the
    // component's entries and keys.
    type_ = ComponentRegistry::Find(std::type_index(typeid(component)));
    if (!type_) Fail(component.Owner().Path(), component.TypeName() + " is not a registered component type");
    std::vector<const FieldBinding*> fields;
    // No names means all fields of the type. Given names are checked before the file is opened, so
    // a misspelt one costs nothing.
    if (fieldNames.empty()) {
      for (const auto& f : type_->Fields()) fields.push_back(f.get());
    } else {
      for (const std::string& n : fieldNames) {
        const FieldBinding* f = type_->FindField(n);
        if (!f) Fail(component.Owner().Path(), type_->Name() + " has no field \"" + n + "\"");
        fields.push_back(f);
      }
    }

    // Binary mode keeps the line endings as they are, so the text handed to the splice matches the
    // file byte for byte.
    std::ifstream in(library_.Root() / name_, std::ios::binary);
    if (!in) Fail("", "cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    const OrderedJson original = ParseOrderedJsonStrict(text.str(), display_);
    // The edits go into this copy; the splice below needs both states to tell what changed.
    OrderedJson document = original;

    // The values first: a reference that cannot be written leaves the file untouched.
    std::vector<const SceneObject*> constRoots(roots_.begin(), roots_.end());
    const TreeWriteContext ctx(constRoots);
    std::vector<std::pair<std::string, OrderedJson>> values;
    for (const FieldBinding* f : fields) {
      try {
        values.emplace_back(f->Name(), f->Write(component, ctx));
      } catch (const std::exception& e) {
        // Rethrown with the file, object and field, since the field's own message may lack them.
        Fail(component.Owner().Path() + " " + type_->Name() + "." + f->Name(), e.what());
      }
    }

    // The target points into the document, so from here on the document is changed only through
    // it.
    Target target = Locate(document, component);
    for (auto& [field, value] : values) {
      if (!target.overrides) {
        // operator[] adds the field when the file's entry did not list it.
        Merge((*target.component)[field], std::move(value));
        continue;
      }
      // The key the file already has for this field ("Type[0].field" too); a new one otherwise.
      // Should it have two, both get the value, so whichever is applied last holds it.
      std::vector<std::string> keys = OverrideKeys(*target.overrides, target, field);
      // For example "Arm/Hand/" with "Light[1]" and the field "color" gives
      // "Arm/Hand/Light[1].color".
      if (keys.empty()) keys.push_back(target.overridePath + target.overrideType + "." + field);
      for (size_t i = 0; i < keys.size(); ++i) {
        // The value is copied for all keys but the last, which may take it over.
        Merge((*target.overrides)[keys[i]], i + 1 < keys.size() ? value : std::move(value));
      }
    }
    // Only what changed is rewritten; should the edit not read back as intended, the whole file is
    // laid out afresh instead, which still keeps its content and key order.
    std::string written = SpliceJson(text.str(), original, document);
    try {
      // The spliced text is parsed again and compared with the intended content before it may
      // replace the file.
      if (ParseOrderedJsonStrict(written, display_) != document) written = FormatJson(document);
    } catch (const DataError&) {
      written = FormatJson(document);
    }
    WriteFileAtomically(library_.Root() / name_, written);
    // Comes after the write, so that assets loaded next are read from the new content.
    library_.Clear();
  }

 private:
  // Where the values go: a component entry of the file, or the overrides of a prefab instance.
  struct Target {
    // Exactly one of these two pointers is set, and Write() chooses its way by testing the second.
    OrderedJson* component = nullptr;
    OrderedJson* overrides = nullptr;
    std::string overridePath;  // "Path/", empty for the instance's root
    std::string overrideType;  // "Type" or "Type[1]"
    size_t index = 0;          // among the object's components of the type
  };

  // The keys of `overrides` naming this field of the target: "Path/Type.field", "Path/Type[0].field".
  std::vector<std::string> OverrideKeys(const OrderedJson& overrides, const Target& target, const std::string& field) const {
    std::vector<std::string> keys;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      // The last slash ends the object path and the first dot after it ends the type:
      // "Arm/Hand/Light[1].color" splits into "Arm/Hand/", "Light[1]" and "color".
      const size_t slash = key.rfind('/');
      const std::string path = slash == std::string::npos ? std::string() : key.substr(0, slash + 1);
      const std::string rest = slash == std::string::npos ? key : key.substr(slash + 1);
      const size_t dot = rest.find('.');
      if (path != target.overridePath || dot == std::string::npos || rest.substr(dot + 1) != field) continue;
      std::string type = rest.substr(0, dot);
      size_t index = 0;
      if (const size_t bracket = type.find('['); bracket != std::string::npos) {
        const std::string digits = type.substr(bracket + 1, type.size() - bracket - 2);
        // Malformed indexes such as "Light[", "Light[]" or "Light[x]" are passed over as keys of
        // something else. At most four digits keeps std::stoi within range.
        if (type.back() != ']' || digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
          continue;
        }
        index = static_cast<size_t>(std::stoi(digits));
        type.resize(bracket);
      }
      // "Light.color" and "Light[0].color" both arrive here with index 0, so either spelling is
      // found.
      if (type == type_->Name() && index == target.index) keys.push_back(key);
    }
    return keys;
  }

  // Being noreturn, it can end a function that returns a value, as in ComponentEntry().
  [[noreturn]] void Fail(std::string where, std::string message) const {
    throw DataError(display_, std::move(where), std::move(message));
  }

  std::string NameOf(const OrderedJson& entry) {
    if (entry.contains("name") && entry["name"].is_string()) return entry["name"].get<std::string>();
    // A nested instance without a name of its own goes by the name of its prefab's root, which is
    // object 0.
    if (entry.contains("prefab") && entry["prefab"].is_string()) {
      const Asset<Prefab> inner = library_.Load<Prefab>(entry["prefab"].get<std::string>());
      return inner->Objects()[0].name;
    }
    return "";
  }

  Target Locate(OrderedJson& document, const Component& component) {
    const SceneObject& owner = component.Owner();
    std::vector<const SceneObject*> chain;
    for (const Transform* t = &owner.GetTransform(); t; t = t->Parent()) chain.push_back(&t->Owner());
    std::reverse(chain.begin(), chain.end());
    // The instance may hang below other objects of the scene. Those above its root have no entry
    // in this file and are cut off, so chain[0] is the root.
    auto rootIt = std::find_if(chain.begin(), chain.end(), [&](const SceneObject* o) {
      return std::find(roots_.begin(), roots_.end(), o) != roots_.end();
    });
    if (rootIt == chain.end()) Fail(owner.Path(), "the component is not part of the given instance of this file");
    chain.erase(chain.begin(), rootIt);

    // The file's entry for the root, by its position among the instance's roots.
    const size_t rootIndex = static_cast<size_t>(std::find(roots_.begin(), roots_.end(), chain[0]) - roots_.begin());
    OrderedJson* entry = nullptr;
    if (document.is_array()) {
      if (rootIndex >= document.size()) Fail(owner.Path(), "the file has fewer roots than the instance");
      entry = &document[rootIndex];
    } else {
      if (rootIndex != 0) Fail(owner.Path(), "the file has one root only");
      entry = &document;
    }
    // Positions alone would accept the wrong entry if the file or the instance had been rearranged
    // since loading, so each step is also checked by name.
    Expect(*entry, *chain[0]);

    for (size_t step = 1; step < chain.size(); ++step) {
      const size_t childIndex = chain[step]->GetTransform().SiblingIndex();
      if (entry->contains("prefab")) {
        const Asset<Prefab> inner = library_.Load<Prefab>((*entry)["prefab"].get<std::string>());
        // An instance's children are the prefab's own first, then those the entry adds. If the
        // prefab root has 3 children, index 2 lies inside the prefab, while index 4 is the entry's
        // own child 1.
        const size_t innerChildren = inner->Objects()[0].children.size();
        if (childIndex < innerChildren) {
          return InsideInstance(*entry, *inner, chain, step, component);
        }
        entry = &Child(*entry, childIndex - innerChildren, owner);
      } else {
        entry = &Child(*entry, childIndex, owner);
      }
      Expect(*entry, *chain[step]);
    }

    // The component: the k-th of its type on the object.
    const size_t k = IndexAmongType(component);
    if (entry->contains("prefab")) {
      const Asset<Prefab> inner = library_.Load<Prefab>((*entry)["prefab"].get<std::string>());
      const size_t fromPrefab = static_cast<size_t>(
          std::count(inner->Objects()[0].components.begin(), inner->Objects()[0].components.end(), type_));
      // The same split applies to components: with two of this type in the prefab, k = 1 becomes
      // an override, and k = 2 is the first one listed in the entry itself.
      if (k < fromPrefab) return OverrideTarget(*entry, "", k);
      return ComponentEntry(*entry, k - fromPrefab, owner);
    }
    return ComponentEntry(*entry, k, owner);
  }

  // The object lies inside a nested instance: the rest of its path, by child positions in the
  // prefab's shape, becomes an override key.
  Target InsideInstance(OrderedJson& entry, const Prefab& inner, const std::vector<const SceneObject*>& chain, size_t step,
                        const Component& component) {
    // An index into the prefab's flat object list, starting at its root and moving down one child
    // per step.
    uint32_t at = 0;
    std::string path;
    for (size_t s = step; s < chain.size(); ++s) {
      const size_t childIndex = chain[s]->GetTransform().SiblingIndex();
      const auto& children = inner.Objects()[at].children;
      if (childIndex >= children.size()) Fail(chain[s]->Path(), "the object is not part of " + inner.Name());
      at = children[childIndex];
      if (inner.Objects()[at].name != chain[s]->Name()) {
        Fail(chain[s]->Path(), "the instance no longer matches " + inner.Name() + " (expected \"" +
                                   inner.Objects()[at].name + "\")");
      }
      path += (path.empty() ? "" : "/") + chain[s]->Name();
    }
    // Overrides find objects by name, and a path leads to the first of two namesakes. Resolving
    // the path back shows whether it really reaches this object.
    if (ResolvePath(inner, path) != static_cast<int32_t>(at)) {
      Fail(component.Owner().Path(), "an override cannot name this object: a sibling before it has the same name");
    }
    const size_t k = IndexAmongType(component);
    // The trailing slash gives the path the form OverrideKeys() compares with; an override on the
    // instance's root has an empty path instead.
    return OverrideTarget(entry, path + "/", k);
  }

  static int32_t ResolvePath(const Prefab& inner, const std::string& path) {
    // FindObject() is given the path from the top, so "Arm/Hand" in a prefab with the root "Crane"
    // becomes "/Crane/Arm/Hand".
    return inner.FindObject("/" + inner.Objects()[0].name + "/" + path);
  }

  Target OverrideTarget(OrderedJson& entry, const std::string& path, size_t k) {
    if (!entry.contains("overrides")) entry["overrides"] = OrderedJson::object();
    Target t;
    t.overrides = &entry["overrides"];
    t.overridePath = path;
    // The first component of a type goes without an index: k = 0 gives "Light", k = 1 gives
    // "Light[1]".
    t.overrideType = type_->Name() + (k ? "[" + std::to_string(k) + "]" : std::string());
    t.index = k;
    return t;
  }

  Target ComponentEntry(OrderedJson& entry, size_t k, const SceneObject& owner) {
    size_t seen = 0;
    if (entry.contains("components")) {
      for (OrderedJson& c : entry["components"]) {
        // The counter moves only when the type matches, because && stops before it otherwise. For
        // k = 1, the first match raises it to 1 and the second is returned.
        if (c.is_object() && c.value("type", "") == type_->Name() && seen++ == k) return Target{&c, nullptr, "", "", 0};
      }
    }
    Fail(owner.Path(), "the file has no " + type_->Name() + " entry for this component (was it added in code?)");
  }

  // Counts the components of exactly this registered type that come before the given one; a
  // derived type has its own info and does not count.
  size_t IndexAmongType(const Component& component) const {
    size_t k = 0;
    for (const auto& c : component.Owner().Components()) {
      if (c.get() == &component) break;
      const Component& other = *c;
      if (ComponentRegistry::Find(std::type_index(typeid(other))) == type_) ++k;
    }
    return k;
  }

  OrderedJson& Child(OrderedJson& entry, size_t index, const SceneObject& owner) {
    // The bounds test also protects the document: on a non-const array, operator[] past the end
    // would fill it up with nulls.
    if (!entry.contains("children") || !entry["children"].is_array() || index >= entry["children"].size()) {
      Fail(owner.Path(), "the instance has objects the file does not (were they added in code?)");
    }
    return entry["children"][index];
  }

  void Expect(const OrderedJson& entry, const SceneObject& object) {
    if (NameOf(entry) != object.Name()) {
      Fail(object.Path(), "the instance no longer matches the file (the file has \"" + NameOf(entry) + "\" here)");
    }
  }

  AssetLibrary& library_;
  std::string name_;
  std::string display_;
  const std::vector<SceneObject*>& roots_;
  const ComponentTypeInfo* type_ = nullptr;
};

}  // namespace

void WriteBackFields(AssetLibrary& library, std::string_view fileName, const std::vector<SceneObject*>& roots,
                     const Component& component, const std::vector<std::string>& fields) {
  // The temporary lives until the end of this statement, well within the lifetime of the roots it
  // refers to.
  WriteBack(library, fileName, roots).Write(component, fields);
}

}  // namespace engine
