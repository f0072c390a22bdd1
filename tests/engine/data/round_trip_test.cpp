// Load, write, load: the second tree is the first.

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/json_format.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_writer.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/engine/data/test_components.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace data_test {
namespace {

// A vector of pointers does not convert to a vector of const pointers, so the list WriteTree takes
// is built by copying through iterators.
std::vector<const engine::SceneObject*> Const(const std::vector<engine::SceneObject*>& roots) {
  return {roots.begin(), roots.end()};
}

// The parameter is a file path below the data root.
class RoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTripTest, WrittenTreeLoadsAsTheSameTree) {
  testing_support::Harness harness;
  TempDir dir;
  // The test writes a file of its own, so it works on a copy. All three folders are needed because
  // scenes name prefabs and tables by path.
  for (const char* folder : {"prefabs", "scenes", "tables"}) dir.CopyFromSource(std::string("tests/data/") + folder, folder);
  engine::AssetLibrary library(dir.Path(), "data");

  const auto first = engine::LoadScene(library, GetParam());
  const nlohmann::ordered_json written = engine::WriteTree(Const(first));
  dir.Write("copy.json", engine::FormatJson(written));

  // The first tree is still alive in the same scene, so the copy's references must resolve within
  // the copy and not to objects of equal path in the first.
  const auto second = engine::LoadScene(library, "copy.json");
  ASSERT_EQ(second.size(), first.size());
  // Comparing the written forms covers all registered fields without listing them here. A value
  // lost in the first write would be missing from both sides, which is why other tests check
  // single values.
  EXPECT_TRUE(JsonNear(engine::WriteTree(Const(second)), written));

  // Spot checks that the copy is a tree of its own with the same values.
  size_t firstCount = 0, secondCount = 0;
  // Counts objects by their transforms.
  for (auto* r : first) firstCount += r->GetComponentsInChildren<engine::Transform>(true).size();
  for (auto* r : second) secondCount += r->GetComponentsInChildren<engine::Transform>(true).size();
  EXPECT_EQ(firstCount, secondCount);
  EXPECT_NE(first.front(), second.front());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest,
                         ::testing::Values("prefabs/sampler.json", "prefabs/fish.json", "scenes/school.json",
                                           "scenes/hooks.json"),
                         testing_support::NamedByValue());

// Objects are written as paths that begin with a slash and a root's name, assets as paths below
// the data root.
TEST(RoundTrip, ReferencesAreWrittenAsPathsInsideTheFile) {
  testing_support::Harness harness;
  engine::AssetLibrary library(FixtureRoot(), "tests/data");
  const auto roots = engine::LoadScene(library, "scenes/school.json");
  const nlohmann::ordered_json written = engine::WriteTree(Const(roots));
  const auto& school = written[0];
  EXPECT_EQ(school["components"][0]["target"], "/School/Second/Body");
  EXPECT_EQ(school["components"][0]["spawn"], "prefabs/fish.json");
  EXPECT_EQ(school["components"][1]["onClick"],
            nlohmann::ordered_json::parse(R"({"target": "/Buttons/Counter", "component": "HookProbe", "operation": "Press"})"));
  // The nested instance is written out as plain objects, with its overrides applied.
  const auto& second = school["children"][1];
  EXPECT_EQ(second["name"], "Second");
  EXPECT_EQ(second["components"][0]["target"], "/School/Second/Tail");
  // 7 is the scene's override; the prefab's own value is 2. Once flattened, the instance no longer
  // depends on the prefab file for it.
  EXPECT_EQ(second["children"][0]["components"][0]["speed"], 7);
}

// Outside is not below a written root, so no path in the file could name it. The writer throws
// rather than drop the reference silently.
TEST(RoundTrip, AReferenceOutsideTheWrittenObjectsIsAnError) {
  testing_support::Harness harness;
  engine::SceneObject& a = harness.Make("A");
  engine::SceneObject& outside = harness.Make("Outside");
  a.AddComponent<LinkSampler>().target = engine::Ref<engine::SceneObject>(&outside);
  EXPECT_THROW(engine::WriteTree({&a}), engine::DataError);
}

// The local type has no registration, so the writer knows neither a type name nor a field list for
// it, and it must not skip the component unnoticed.
TEST(RoundTrip, AnUnregisteredComponentIsAnError) {
  struct Unregistered : engine::Component {};
  testing_support::Harness harness;
  engine::SceneObject& a = harness.Make("A");
  a.AddComponent<Unregistered>();
  EXPECT_THROW(engine::WriteTree({&a}), engine::DataError);
}

}  // namespace
}  // namespace data_test
