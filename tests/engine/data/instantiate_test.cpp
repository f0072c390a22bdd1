// Instantiating prefab and scene files: references, overrides, shared assets and hook order.

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_writer.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/engine/data/test_components.h"
#include "tests/support/harness.h"

namespace data_test {
namespace {

using engine::SceneObject;

// The harness is declared before the library, so it is constructed first and destroyed last.
class InstantiateTest : public ::testing::Test {
 protected:
  // The journal is one static vector for the whole test program, so hook lines left by an earlier
  // test would break the exact comparisons below if it were not emptied here.
  void SetUp() override { HookProbe::Journal().clear(); }
  // Looks the path up from o's own transform, so the same helper serves for a prefab instance and
  // for a scene root. Inactive objects are found too: the tests reach "Tail" and "B" this way
  // while they are switched off.
  SceneObject& Child(SceneObject& o, const char* path) {
    engine::Transform* t = o.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->Owner();
  }
  testing_support::Harness harness;
  engine::AssetLibrary library{FixtureRoot(), "tests/data"};
};

// Two instances of one prefab are alive together, so a reference that led to the other instance's
// objects would fail for at least one of them.
TEST_F(InstantiateTest, ReferencesLeadToTheInstancesOwnObjects) {
  const auto fish = library.Load<engine::Prefab>("prefabs/fish.json");
  SceneObject& one = engine::Instantiate(fish);
  SceneObject& two = engine::Instantiate(fish);
  for (SceneObject* instance : {&one, &two}) {
    auto* link = instance->GetComponent<LinkSampler>();
    ASSERT_NE(link, nullptr);
    SceneObject& body = Child(*instance, "Body");
    EXPECT_EQ(link->target.Get(), &body);
    // The Ref's type decides what a reference ends at: an object for target, a component for
    // sampler, a Transform for holder.
    EXPECT_EQ(link->sampler.Get(), body.GetComponent<FieldSampler>());
    EXPECT_EQ(link->holder.Get(), &instance->GetTransform());
    // A wrong size must end the test here, because the next lines index the list.
    ASSERT_EQ(link->group.size(), 3u);
    EXPECT_EQ(link->group[0].Get(), &body);
    EXPECT_EQ(link->group[1].Get(), &Child(*instance, "Tail"));
    // The last entry refers back to the root that owns the component, so the root has to be a
    // possible target of its own references.
    EXPECT_EQ(link->group[2].Get(), instance);
  }
  EXPECT_NE(&one, &two);
}

TEST_F(InstantiateTest, ObjectSettingsAndTransformsComeFromTheFile) {
  SceneObject& fish = engine::Instantiate(library.Load<engine::Prefab>("prefabs/fish.json"));
  EXPECT_EQ(fish.Name(), "Fish");
  EXPECT_EQ(fish.Tag(), "ShootAble");
  EXPECT_EQ(fish.Layer(), 3);
  SceneObject& tail = Child(fish, "Tail");
  EXPECT_FALSE(tail.ActiveSelf());
  // Tail is placed relative to the fish root, so the local values are the ones compared, with a
  // tolerance for float rounding.
  EXPECT_TRUE(engine::Approximately(tail.GetTransform().LocalPosition(), engine::Vec3(0, 0, -1)));
  EXPECT_TRUE(engine::Approximately(tail.GetTransform().LocalEulerAngles(), engine::Vec3(0, 90, 0)));
  EXPECT_TRUE(engine::Approximately(tail.GetTransform().LocalScale(), engine::Vec3(1, 1, 0.5f)));
  EXPECT_EQ(Child(fish, "Body").GetComponent<FieldSampler>()->label, "body");
}

// One component carries each kind of value the registry has to bind. A new field kind needs a
// member in FieldSampler, a Field line in its registration and a check here.
TEST_F(InstantiateTest, EveryFieldKindIsBound) {
  SceneObject& o = engine::Instantiate(library.Load<engine::Prefab>("prefabs/sampler.json"));
  const auto& s = *o.GetComponent<FieldSampler>();
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, -3);
  EXPECT_FLOAT_EQ(s.speed, 1.25f);
  EXPECT_EQ(s.label, "all kinds");
  EXPECT_EQ(s.size, engine::Vec2(2, 0.5f));
  EXPECT_EQ(s.offset, engine::Vec3(1, -2, 3.5f));
  // Green and alpha are 128 of 255, about 0.502 and not 0.5, so this exact comparison depends on
  // colour channels being divided by 255.
  EXPECT_EQ(s.tint, engine::Color(1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f));
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.weights, (std::array<float, 3>{0.25f, 0.5f, 0.25f}));
  EXPECT_EQ(s.points, (std::vector<engine::Vec3>{{0, 0, 0}, {1, 2, 3}}));
  // Span has no built-in reader; it comes through ReadSpan, and the list after it uses the same
  // conversion for its elements.
  EXPECT_EQ(s.span, (Span{1.5f, 4.0f}));
  EXPECT_EQ(s.spans, (std::vector<Span>{{0, 1}, {-2, 2}}));
}

// The position and rotation passed in are world values even when a parent is given. With the
// holder at x = 10, a position taken as local would put the fish at (11, 2, 3), not at (1, 2, 3).
TEST_F(InstantiateTest, PositionAndRotationPlaceTheRootInTheWorld) {
  SceneObject& holder = harness.Make("Holder", nullptr, engine::Vec3(10, 0, 0));
  SceneObject& fish = engine::Instantiate(library.Load<engine::Prefab>("prefabs/fish.json"), &holder.GetTransform(),
                                          engine::Vec3(1, 2, 3), engine::Euler(0, 45, 0));
  EXPECT_EQ(fish.GetTransform().Parent(), &holder.GetTransform());
  EXPECT_TRUE(engine::Approximately(fish.GetTransform().Position(), engine::Vec3(1, 2, 3)));
  EXPECT_LT(engine::Angle(fish.GetTransform().Rotation(), engine::Euler(0, 45, 0)), 0.01f);
}

TEST_F(InstantiateTest, OverridesChangeOnlyTheirInstance) {
  const auto roots = engine::LoadScene(library, "scenes/school.json");
  // The file has two roots, School and then Buttons; later checks use roots[1] for the second.
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& school = *roots[0];
  SceneObject& first = Child(school, "Fish");
  SceneObject& second = Child(school, "Second");

  // The prefab's speed is 2, which the first instance keeps, while the second one's override makes
  // it 7. Tail works the same way: inactive from the prefab, switched on by the second instance.
  EXPECT_FLOAT_EQ(Child(first, "Body").GetComponent<FieldSampler>()->speed, 2.0f);
  EXPECT_FLOAT_EQ(Child(second, "Body").GetComponent<FieldSampler>()->speed, 7.0f);
  EXPECT_TRUE(engine::Approximately(second.GetTransform().LocalPosition(), engine::Vec3(5, 0, 0)));
  EXPECT_FALSE(Child(first, "Tail").ActiveSelf());
  EXPECT_TRUE(Child(second, "Tail").ActiveSelf());

  // The first HookProbe is the prefab's (overridden id); the instance adds one after it.
  const auto probes = second.GetComponents<HookProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->id, "second");
  EXPECT_EQ(probes[1]->id, "extra");
  EXPECT_EQ(first.GetComponent<HookProbe>()->id, "fish");

  // Overridden references use the scene's paths; the prefab's own ones stay with the instance.
  auto* link = second.GetComponent<LinkSampler>();
  EXPECT_EQ(link->target.Get(), &Child(second, "Tail"));
  // The prefab's group has three entries and this one has two, so an override replaces the whole
  // list and does not merge it element by element.
  ASSERT_EQ(link->group.size(), 2u);
  EXPECT_EQ(link->group[0].Get(), &first);
  EXPECT_EQ(link->group[1].Get(), roots[1]);
  // The sampler reference is not overridden. It comes from the prefab and still has to resolve
  // inside this instance.
  EXPECT_EQ(link->sampler.Get(), Child(second, "Body").GetComponent<FieldSampler>());
  // Rider is a child the scene adds to the instance, and its reference reaches an object that came
  // from the prefab. The next check does the same from outside the instance.
  EXPECT_EQ(Child(second, "Rider").GetComponent<LinkSampler>()->target.Get(), &Child(second, "Body"));
  EXPECT_EQ(school.GetComponent<LinkSampler>()->target.Get(), &Child(second, "Body"));

  // The prefab itself is untouched by the scene's overrides.
  SceneObject& fresh = engine::Instantiate(library.Load<engine::Prefab>("prefabs/fish.json"));
  EXPECT_FLOAT_EQ(Child(fresh, "Body").GetComponent<FieldSampler>()->speed, 2.0f);
  EXPECT_EQ(fresh.GetComponent<HookProbe>()->id, "fish");
}

TEST_F(InstantiateTest, PrefabsAndAssetsAreLoadedOnceAndShared) {
  const auto a = library.Load<engine::Prefab>("prefabs/fish.json");
  // The "./" must be normalized away before the cache lookup, otherwise the two spellings would
  // give two separate prefabs.
  const auto b = library.Load<engine::Prefab>("prefabs/./fish.json");
  EXPECT_EQ(a.Get(), b.Get());
  SceneObject& one = engine::Instantiate(a);
  SceneObject& two = engine::Instantiate(b);
  const auto& table = one.GetComponent<LinkSampler>()->table;
  ASSERT_TRUE(table);
  EXPECT_EQ(table.Get(), two.GetComponent<LinkSampler>()->table.Get());
  // An asset's name is its path below the library's root, the same text that loads it again two
  // lines further on.
  EXPECT_EQ(table.Name(), "tables/speeds.numbers.json");
  EXPECT_EQ(table->values, (std::vector<float>{1, 2.5f, 4}));
  EXPECT_EQ(table.Get(), library.Load<NumberTable>("tables/speeds.numbers.json").Get());
  // A prefab field holds the same cached prefab.
  const auto roots = engine::LoadScene(library, "scenes/school.json");
  EXPECT_EQ(roots[0]->GetComponent<LinkSampler>()->spawn.Get(), a.Get());
}

// Instantiate returns with the hooks already run; no frame is stepped here. Each component is
// created and enabled before the next one is created, so a creation hook cannot count on later
// components having had theirs.
TEST_F(InstantiateTest, HooksRunInFileOrderBeforeInstantiateReturns) {
  SceneObject& root = engine::Instantiate(library.Load<engine::Prefab>("scenes/hooks.json"));
  // Depth-first in file order, components in their order on the object; the inactive B and its
  // child wait; a creation hook already sees its object's bound references.
  EXPECT_EQ(HookProbe::Journal(), (std::vector<std::string>{"create root-late", "enable root-late", "create root",
                                                            "enable root", "create a -> D", "enable a", "create a1",
                                                            "enable a1", "create fish -> Body", "enable fish",
                                                            "create d", "enable d"}));
  // Emptied so that the next comparison holds just the hooks caused by switching B on.
  HookProbe::Journal().clear();
  // Activation runs the delayed hooks at once, again without a frame step, for B first and then
  // for its child.
  Child(root, "B").SetActive(true);
  EXPECT_EQ(HookProbe::Journal(), (std::vector<std::string>{"create b", "enable b", "create b1", "enable b1"}));
}

// Dormant objects have their fields bound, as the id of D shows, but stay without hooks even after
// two frames have passed.
TEST_F(InstantiateTest, BuildDormantRunsNoHooks) {
  const auto roots = engine::BuildDormant(*library.Load<engine::Prefab>("scenes/hooks.json"), harness.Scene());
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Child(*roots[0], "D").GetComponent<HookProbe>()->id, "d");
  harness.Step(2);
  EXPECT_TRUE(HookProbe::Journal().empty());
}

TEST_F(InstantiateTest, BoundOperationsCallTheirTargets) {
  const auto roots = engine::LoadScene(library, "scenes/school.json");
  auto* click = roots[0]->GetComponent<ClickProbe>();
  auto* counter = Child(*roots[1], "Counter").GetComponent<HookProbe>();
  auto* second = Child(*roots[0], "Second").GetComponent<HookProbe>();
  ASSERT_TRUE(click->onClick.IsSet());
  // The description gives component type, operation and the target's scene path, which makes a
  // wrong binding easy to trace.
  EXPECT_EQ(click->onClick.Describe(), "HookProbe.Press on /Buttons/Counter");
  click->Click();
  click->Click();
  EXPECT_EQ(counter->presses, 2);
  // Starts from a value other than zero so that a call to Clear can be seen. The onHold list
  // presses the counter once, from 2 to 3, and clears this probe, from 5 to 0.
  second->presses = 5;
  for (const auto& binding : click->onHold) binding.Invoke();
  EXPECT_EQ(counter->presses, 3);
  EXPECT_EQ(second->presses, 0);

  // A binding made in code is checked against the registered operations.
  EXPECT_THROW(engine::OperationBinding(*counter, "Explode"), std::invalid_argument);
  engine::OperationBinding press(*counter, "Press");
  // Counter is a child of this root and goes with it. The frame step lets the destruction take
  // effect; after it the counter pointer must not be used.
  harness.Scene().Destroy(*roots[1]);
  harness.Step();
  // A binding does not keep its target alive. Once the target is gone it reads as unset, and
  // Invoke throws instead of calling into a destroyed component.
  EXPECT_FALSE(press.IsSet());
  EXPECT_THROW(press.Invoke(), std::runtime_error);
}

// Instantiate returns a single object, so a file with two roots has no valid answer; LoadScene is
// the call for those. An empty asset is refused with the same exception type.
TEST_F(InstantiateTest, OneRootInstantiateRefusesAScene) {
  EXPECT_THROW(engine::Instantiate(library.Load<engine::Prefab>("scenes/school.json")), std::invalid_argument);
  EXPECT_THROW(engine::Instantiate(engine::Asset<engine::Prefab>()), std::invalid_argument);
}

}  // namespace
}  // namespace data_test

namespace data_test {
namespace {

// Switching a component off holds back its enable hook but not its creation hook, hence "create
// off" without a matching "enable off".
TEST_F(InstantiateTest, AComponentCanStartSwitchedOffAndIsWrittenSo) {
  SceneObject& root = engine::Instantiate(library.Load<engine::Prefab>("scenes/switched_off.json"));
  const auto probes = root.GetComponents<HookProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_TRUE(probes[0]->Enabled());
  EXPECT_FALSE(probes[1]->Enabled());
  EXPECT_EQ(HookProbe::Journal(), (std::vector<std::string>{"create on", "enable on", "create off"}));
  const nlohmann::ordered_json written = engine::WriteTree({&root});
  // Accepts both shapes the writer may give for a single root: an array with one entry or the bare
  // object.
  const auto& components = (written.is_array() ? written[0] : written)["components"];
  // The key is written just for the component that is switched off; an enabled one is the default
  // and leaves no trace in the file.
  EXPECT_FALSE(components[0].contains("enabled"));
  EXPECT_EQ(components[1]["enabled"], false);
}

}  // namespace
}  // namespace data_test
