// Writing a component's fields back into its file, leaving the rest of the file as it was.

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/json_parse.h"
#include "engine/data/write_back.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/engine/data/test_components.h"
#include "tests/support/harness.h"

namespace data_test {
namespace {

using engine::SceneObject;
using Json = nlohmann::ordered_json;

// Works on a temporary copy of the fixtures, with the school scene loaded and its text kept for
// comparison. The library takes its root from dir, so dir has to stay declared before it.
class WriteBackTest : public ::testing::Test {
 protected:
  WriteBackTest() {
    // The files must be in place before LoadScene below reads the scene and, through it, the
    // prefabs and tables.
    for (const char* folder : {"prefabs", "scenes", "tables"}) dir.CopyFromSource(std::string("tests/data/") + folder, folder);
    roots = engine::LoadScene(library, "scenes/school.json");
    // Taken before any write, so it is the exact text that "unchanged" is measured against.
    original = dir.Read("scenes/school.json");
  }
  // Takes a full scene path with a leading slash. After a test loads the scene a second time, two
  // objects share each path, so such tests go through the new roots instead.
  SceneObject& At(const char* path) { return *harness.Scene().Find(path); }
  // Reads the disk on each call, so it shows the file as the latest write left it.
  Json File() { return engine::ParseOrderedJsonStrict(dir.Read("scenes/school.json"), "school.json"); }
  Json Original() { return engine::ParseOrderedJsonStrict(original, "school.json"); }
  // An empty field list means all registered fields of the component. The roots must be those
  // loaded from this same file, since they link the live component to its entry.
  void WriteBack(const engine::Component& c, std::vector<std::string> fields = {}) {
    engine::WriteBackFields(library, "scenes/school.json", roots, c, fields);
  }

  testing_support::Harness harness;
  TempDir dir;
  engine::AssetLibrary library{dir.Path(), "data"};
  std::vector<SceneObject*> roots;
  std::string original;
};

// Covers the places a value can live in: a plain object's entry, a stored callback, object and
// asset references, and an existing override. The text is compared and not the parsed JSON, so
// even a change of spacing would fail.
TEST_F(WriteBackTest, UnchangedValuesLeaveTheFileAsItWas) {
  WriteBack(*At("/Buttons/Counter").GetComponent<HookProbe>());
  WriteBack(*At("/School").GetComponent<ClickProbe>(), {"onClick"});
  WriteBack(*At("/School").GetComponent<LinkSampler>(), {"target", "spawn"});
  WriteBack(*At("/School/Second").GetComponents<HookProbe>()[0], {"id"});
  EXPECT_EQ(dir.Read("scenes/school.json"), original);
}

TEST_F(WriteBackTest, FieldsOfAPlainObjectGoIntoItsComponentEntry) {
  auto* link = At("/School").GetComponent<LinkSampler>();
  // Tail belongs to a nested instance, yet a plain scene path can name it.
  link->target = engine::Ref<SceneObject>(&At("/School/Fish/Tail"));
  WriteBack(*link, {"target"});

  Json expected = Original();
  expected[0]["components"][0]["target"] = "/School/Fish/Tail";
  EXPECT_EQ(File(), expected);  // key order included

  // The library forgot the old content: a new load sees the new value.
  const auto again = engine::LoadScene(library, "scenes/school.json");
  EXPECT_EQ(again[0]->GetComponent<LinkSampler>()->target->Path(), "/School/Fish/Tail");
}

// A value that came from the prefab has no entry in the scene file, so it is stored in the
// instance's overrides under a key made of object path, component type and field.
TEST_F(WriteBackTest, FieldsInsideANestedInstanceBecomeOverrides) {
  At("/School/Fish/Body").GetComponent<FieldSampler>()->speed = 9.5f;
  WriteBack(*At("/School/Fish/Body").GetComponent<FieldSampler>(), {"speed"});
  At("/School/Second").GetComponents<HookProbe>()[0]->id = "renamed";
  WriteBack(*At("/School/Second").GetComponents<HookProbe>()[0], {"id"});

  Json expected = Original();
  // The Fish entry had no overrides, so the object is created for it. The root of an instance
  // needs no path in its key, as "HookProbe.id" below shows.
  expected[0]["children"][0]["overrides"] = Json::object({{"Body/FieldSampler.speed", 9.5}});
  expected[0]["children"][1]["overrides"]["HookProbe.id"] = "renamed";
  EXPECT_EQ(File(), expected);
  // The prefab itself is untouched.
  const auto again = engine::LoadScene(library, "scenes/school.json");
  // Searched from the newly loaded root, because the first School is still in the scene under the
  // same path.
  EXPECT_FLOAT_EQ(again[0]->GetTransform().Find("Fish/Body")->Owner().GetComponent<FieldSampler>()->speed, 9.5f);
  EXPECT_FLOAT_EQ(engine::Instantiate(library.Load<engine::Prefab>("prefabs/fish.json"))
                      .GetTransform().Find("Body")->Owner().GetComponent<FieldSampler>()->speed,
                  2.0f);
}

TEST_F(WriteBackTest, ComponentsAndChildrenAddedByAnInstanceAreWrittenInPlace) {
  // Index 1 among the live probes is index 0 in the file: the instance's entry lists just the
  // components it adds, without those of the prefab. Rider is the first child in the file for the
  // same reason.
  auto* extra = At("/School/Second").GetComponents<HookProbe>()[1];
  extra->id = "extra2";
  WriteBack(*extra, {"id"});
  auto* rider = At("/School/Second/Rider").GetComponent<LinkSampler>();
  rider->target = engine::Ref<SceneObject>(&At("/Buttons"));
  WriteBack(*rider, {"target"});

  Json expected = Original();
  expected[0]["children"][1]["components"][0]["id"] = "extra2";
  expected[0]["children"][1]["children"][0]["components"][0]["target"] = "/Buttons";
  EXPECT_EQ(File(), expected);
}

// Naming no field writes each registered one as an override, including values equal to the
// prefab's. The list below has to grow with FieldSampler's registration.
TEST_F(WriteBackTest, AllFieldsAreWrittenWhenNoneAreNamed) {
  WriteBack(*At("/Buttons/Counter").GetComponent<HookProbe>());
  auto* body = At("/School/Second/Body").GetComponent<FieldSampler>();
  WriteBack(*body);
  const Json overrides = File()[0]["children"][1]["overrides"];
  for (const char* field : {"flag", "count", "speed", "label", "size", "offset", "tint", "steps", "weights", "points",
                            "span", "spans"}) {
    EXPECT_TRUE(overrides.contains(std::string("Body/FieldSampler.") + field)) << field;
  }
  EXPECT_EQ(overrides["Body/FieldSampler.speed"], 7);
}

// Each refusal must come before the file is touched, so a single comparison at the end covers them
// all.
TEST_F(WriteBackTest, WhatTheFileCannotHoldIsRefusedAndTheFileKept) {
  SceneObject& added = harness.Make("Added", &At("/School"));
  auto& probe = added.AddComponent<HookProbe>();
  EXPECT_THROW(WriteBack(probe), engine::DataError);                         // an object made in code
  // Counter has an entry for its first HookProbe, but this second one has no counterpart in the
  // file. It must not be mistaken for the first.
  auto& second = At("/Buttons/Counter").AddComponent<HookProbe>();
  EXPECT_THROW(WriteBack(second), engine::DataError);                        // a component added in code
  // A root of its own, outside the loaded roots.
  SceneObject& stranger = harness.Make("Stranger");
  EXPECT_THROW(WriteBack(stranger.AddComponent<HookProbe>()), engine::DataError);  // not of this instance
  auto* link = At("/School").GetComponent<LinkSampler>();
  link->target = engine::Ref<SceneObject>(&stranger);
  // No field is named, so target is among those written, and it points to an object the file does
  // not contain.
  EXPECT_THROW(WriteBack(*link), engine::DataError);                         // a reference out of the file
  // Names just the unknown field, so the bad target set above is not what causes this error.
  EXPECT_THROW(WriteBack(*link, {"nothing"}), engine::DataError);            // no such field
  EXPECT_EQ(dir.Read("scenes/school.json"), original);
}

}  // namespace
}  // namespace data_test

namespace data_test {
namespace {

// A file laid out by hand keeps every byte that does not change.
TEST(WriteBackLayout, OnlyTheChangedValuesAreRewritten) {
  testing_support::Harness harness;
  TempDir dir;
  dir.CopyFromSource("tests/data/prefabs", "prefabs");
  dir.CopyFromSource("tests/data/tables", "tables");
  // The double spaces and uneven line breaks are deliberate: rewriting the file through a
  // formatter would lose them.
  const std::string text =
      "[\n"
      "  {\"name\": \"Pond\",  \"components\": [{\"type\": \"FieldSampler\", \"speed\": 1, \"label\": \"pond\"}],\n"
      "   \"children\": [ {\"prefab\": \"prefabs/fish.json\"} ]}\n"
      "]\n";
  dir.Write("pond.json", text);
  engine::AssetLibrary library(dir.Path(), "data");
  const auto roots = engine::LoadScene(library, "pond.json");
  auto* pond = roots[0]->GetComponent<FieldSampler>();
  pond->speed = 2.5f;
  // The entry has no "steps" yet, so this one is appended after "label", while speed is replaced
  // where it stands.
  pond->steps = {4, 5};
  engine::WriteBackFields(library, "pond.json", roots, *pond, {"speed", "steps"});
  auto* body = roots[0]->GetTransform().Find("Fish/Body")->Owner().GetComponent<FieldSampler>();
  body->offset = engine::Vec3(1, 2, 3);
  // Starts from the file the previous call has already changed and lengthened, so positions found
  // in the old text would no longer fit.
  engine::WriteBackFields(library, "pond.json", roots, *body, {"offset"});
  EXPECT_EQ(dir.Read("pond.json"),
            "[\n"
            "  {\"name\": \"Pond\",  \"components\": [{\"type\": \"FieldSampler\", \"speed\": 2.5, \"label\": \"pond\", \"steps\": [4, 5]}],\n"
            "   \"children\": [ {\"prefab\": \"prefabs/fish.json\", \"overrides\": {\"Body/FieldSampler.offset\": [1, 2, 3]}} ]}\n"
            "]\n");
}

// An override the file already holds under an indexed key ("Type[0].field") is the one written:
// a new "Type.field" beside it would lose to it on reload.
TEST(WriteBackLayout, AnIndexedOverrideKeyIsWrittenInPlace) {
  // One row gives the overrides before and after the same write of speed 4.5.
  struct Case {
    const char* overrides;  // as the file holds them
    const char* written;    // after speed 4.5 is written back
  };
  // The rows are: an indexed key alone, a plain key alone, both, and an indexed key for another
  // field. With both present both are updated, since the indexed one wins on reload. In the last
  // row nothing matches speed, so a plain key is added and the label stays.
  const Case cases[] = {
      {R"({"Body/FieldSampler[0].speed": 1})", R"({"Body/FieldSampler[0].speed": 4.5})"},
      {R"({"Body/FieldSampler.speed": 1})", R"({"Body/FieldSampler.speed": 4.5})"},
      {R"({"Body/FieldSampler.speed": 1, "Body/FieldSampler[0].speed": 3})",
       R"({"Body/FieldSampler.speed": 4.5, "Body/FieldSampler[0].speed": 4.5})"},
      {R"({"Body/FieldSampler[0].label": "x"})", R"({"Body/FieldSampler[0].label": "x", "Body/FieldSampler.speed": 4.5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides);
    // A new harness for each case keeps the previous case's Pond out of the scene.
    testing_support::Harness harness;
    TempDir dir;
    dir.CopyFromSource("tests/data/prefabs", "prefabs");
    dir.CopyFromSource("tests/data/tables", "tables");
    // The file is a single object here, not an array, so the check below starts at "children"
    // without an index.
    dir.Write("pond.json", std::string(R"({"name": "Pond", "children": [{"prefab": "prefabs/fish.json", "overrides": )") +
                               c.overrides + "}]}\n");
    engine::AssetLibrary library(dir.Path(), "data");
    const auto roots = engine::LoadScene(library, "pond.json");
    auto* body = roots[0]->GetTransform().Find("Fish/Body")->Owner().GetComponent<FieldSampler>();
    body->speed = 4.5f;
    engine::WriteBackFields(library, "pond.json", roots, *body, {"speed"});
    EXPECT_EQ(engine::ParseOrderedJsonStrict(dir.Read("pond.json"), "pond.json")["children"][0]["overrides"],
              Json::parse(c.written));
    const auto again = engine::LoadScene(library, "pond.json");
    // The reload shows that the key which was written is also the one that takes effect. 4.5 is
    // exact as a float, so no tolerance is needed.
    EXPECT_EQ(again[0]->GetTransform().Find("Fish/Body")->Owner().GetComponent<FieldSampler>()->speed, 4.5f);
  }
}

}  // namespace
}  // namespace data_test
