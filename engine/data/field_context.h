#pragma once
// FieldContext: where a value is being read from (file, object path, field and the place inside the
// value) and where its problems go. Readers report a problem and go on, so one load lists every
// mistake of a file; a context made without a problem list throws the first problem as a DataError.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/asset.h"
#include "engine/data/data_error.h"

namespace engine {

class ComponentTypeInfo;
class FieldContext;

// What a reference needs at its target: nothing beyond the object, or a component that passes the test.
struct ReferenceRequirement {
  std::string componentName;  // for messages; empty when any scene object will do
  std::function<bool(const ComponentTypeInfo&)> accepts;
};

// Notes the scene references of a file while it is read and resolves them once all of it is known.
class ReferenceCollector {
 public:
  virtual ~ReferenceCollector() = default;
  // Returns the slot that the bound value keeps; problems found later are reported at ctx's place.
  virtual int32_t Add(std::string path, ReferenceRequirement requirement, const FieldContext& ctx) = 0;
};

class FieldContext {
 public:
  FieldContext(std::string file, std::string where, std::vector<DataProblem>* problems,
               AssetLibrary* library = nullptr, ReferenceCollector* references = nullptr);

  // Problems.
  void Error(std::string message);
  // Reports "expected <what>, got <the value>".
  void Expected(std::string_view what, const nlohmann::json& got);
  size_t ErrorCount() const { return errors_; }

  // The place being read: "/Level/Zone3 MoveModifier.keys[2].time".
  const std::string& File() const { return file_; }
  std::string Where() const;

  // Descends into a member or element of the value for the messages of what is read inside it.
  class Scope {
   public:
    explicit Scope(FieldContext& ctx) : ctx_(&ctx) {}
    ~Scope() {
      if (!ctx_) return;
      ctx_->suffix_.resize(ctx_->marks_.back());
      ctx_->marks_.pop_back();
    }
    Scope(Scope&& o) noexcept : ctx_(std::exchange(o.ctx_, nullptr)) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FieldContext* ctx_;
  };
  [[nodiscard]] Scope Enter(std::string_view member);
  [[nodiscard]] Scope Enter(size_t index);

  // Reads a nested value of any field kind that holds no scene reference (numbers, vectors, colours,
  // lists, assets, registered value types); false when it reported a problem.
  template <class V>
  bool Read(const nlohmann::json& json, V& out);

  // Loads an asset through the context's library; reports the problem and gives a null handle when
  // the file is missing, of another type or broken.
  template <class T>
  Asset<T> LoadAsset(const std::string& name) {
    auto record = LoadRecord(name, std::type_index(typeid(T)));
    return record ? Asset<T>(std::move(record)) : Asset<T>();
  }
  std::shared_ptr<const detail::AssetRecord> LoadRecord(const std::string& name, std::type_index type);
  AssetLibrary* Library() const { return library_; }

  // Scene references: only files of scene objects (scenes, prefabs) have a collector.
  ReferenceCollector* References() const { return references_; }

 private:
  std::string file_;
  std::string where_;
  std::string suffix_;
  std::vector<size_t> marks_;
  std::vector<DataProblem>* problems_;
  AssetLibrary* library_;
  ReferenceCollector* references_;
  size_t errors_ = 0;
};

// A short rendering of a JSON value for messages: strings quoted, long values cut.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
