#pragma once
// Component, asset and value types that exist only for the data tests (test_components.cpp
// registers them). Their names are unlike the game's so the shared registry keeps them apart.

#include <array>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/asset.h"
#include "engine/data/operation_binding.h"
#include "engine/data/prefab.h"

namespace data_test {

// A data asset: a titled list of numbers in a ".numbers.json" file.
struct NumberTable {
  std::string title;
  std::vector<float> values;
};

// A value type with a JSON shape of its own: "min..max".
struct Span {
  float min = 0.0f;
  float max = 0.0f;
  bool operator==(const Span&) const = default;
};

// Every plain field kind.
class FieldSampler : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  engine::Vec2 size{0.0f};
  engine::Vec3 offset{0.0f};
  engine::Color tint = engine::Color::White();
  std::vector<int> steps;
  std::array<float, 3> weights{};
  std::vector<engine::Vec3> points;
  Span span;
  std::vector<Span> spans;
};

// References and assets.
class LinkSampler : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  engine::Ref<FieldSampler> sampler;
  engine::Ref<engine::Transform> holder;
  std::vector<engine::Ref<engine::SceneObject>> group;
  engine::Asset<NumberTable> table;
  engine::Asset<engine::Prefab> spawn;
};

// Writes its hooks into a shared journal, so tests can see their order; LinkSampler targets must
// already be bound when its creation hook runs.
class HookProbe : public engine::Component {
 public:
  std::string id;
  int presses = 0;
  static std::vector<std::string>& Journal();
  void OnCreate() override;
  void OnEnable() override;
  void Press() { ++presses; }
  void Clear() { presses = 0; }
};

// Registered with a later execution order than HookProbe.
class LateHookProbe : public HookProbe {};

// A widget with stored callbacks.
class ClickProbe : public engine::Component {
 public:
  engine::OperationBinding onClick;
  std::vector<engine::OperationBinding> onHold;
  void Click() { onClick.Invoke(); }
};

}  // namespace data_test
