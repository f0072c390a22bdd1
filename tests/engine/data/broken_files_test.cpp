// Every kind of mistake in a scene or prefab file gives one line naming the file, the object's path
// and the field.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/data/asset_library.h"
#include "engine/data/prefab.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace data_test {
namespace {

struct BrokenCase {
  // Names the test as well: characters other than letters and digits become underscores, so two
  // kinds must differ in more than punctuation.
  const char* kind;
  // Names are relative to the temporary asset folder and may include a subfolder. Helper files can
  // stand before or after the main one, since nothing is loaded until all are written.
  std::vector<std::pair<std::string, std::string>> files;  // written into the folder; "broken.json" is loaded
  // A mistake in a file that broken.json uses gives a line for the use first, then the lines of
  // the used file.
  std::vector<std::string> lines;                         // every problem, in order
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.kind; }

// A function-local static is built on first use, so the suite registration below can call this
// during static initialisation without relying on the order in which globals are set up. The
// returned reference stays valid after the call.
const std::vector<BrokenCase>& Cases() {
  // How a place is written depends on what is known there. An object is named by its path, /A/B; a
  // prefab instance that loads takes the name of its prefab's root, /A/Fish, but an unnamed one
  // whose prefab fails appears as /A/children[0]. Component fields read FieldSampler.speed, list
  // items add an index from zero, and override keys are repeated as written. A component of
  // unknown type is given by its index, components[0]. Lists are quoted as compact JSON, so [1,
  // "x", 2] in the file reads [1,"x",2].
  static const std::vector<BrokenCase> cases = {
      {"unknown component type",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSamplr"}]})"}},
       {R"(data/broken.json: /A components[0]: unknown component type "FieldSamplr" (did you mean "FieldSampler"?))"}},
      {"component without a type",
       {{"broken.json", R"({"name": "A", "components": [{"speed": 1}]})"}},
       {R"(data/broken.json: /A components[0]: a component needs a "type")"}},
      {"unknown field",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "sped": 1}]})"}},
       {R"(data/broken.json: /A FieldSampler.sped: FieldSampler has no field "sped" (did you mean "speed"?))"}},
      {"wrong kind",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "speed": "fast"}]})"}},
       {R"(data/broken.json: /A FieldSampler.speed: expected a number, got "fast")"}},
      {"fraction for a whole number",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "count": 2.5}]})"}},
       {R"(data/broken.json: /A FieldSampler.count: expected a whole number, got 2.5)"}},
      {"wrong kind inside a list",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "points": [[0, 0, 0], [1, "x", 2]]}]})"}},
       {R"(data/broken.json: /A FieldSampler.points[1]: expected a list of 3 numbers, got [1,"x",2])"}},
      {"fixed-size list of the wrong length",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "weights": [1, 2]}]})"}},
       {R"(data/broken.json: /A FieldSampler.weights: expected a list of exactly 3 items, each a number, got [1,2])"}},
      {"colour channel out of range",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "tint": [1, 0, 2]}]})"}},
       {R"(data/broken.json: /A FieldSampler.tint[2]: colour channels lie in 0..1, got 2)"}},
      {"registered value type",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "spans": ["0..1", "1-2"]}]})"}},
       {R"(data/broken.json: /A FieldSampler.spans[1]: expected a span "min..max", got "1-2")"}},
      {"reference that leads nowhere",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "target": "/A/Nope"}]})"}},
       {R"(data/broken.json: /A LinkSampler.target: the path "/A/Nope" leads nowhere: /A has no child "Nope")"}},
      {"relative reference above the roots",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "group": [".", "../.."]}]})"}},
       {R"(data/broken.json: /A LinkSampler.group[1]: the path "../.." leads nowhere: the path leads above the file's roots)"}},
      {"reference to an object without the component",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "sampler": "."}]})"}},
       {R"(data/broken.json: /A LinkSampler.sampler: the path "." leads to /A, which has no FieldSampler)"}},
      {"missing asset file",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "table": "tables/none.numbers.json"}]})"}},
       {R"(data/broken.json: /A LinkSampler.table: missing asset file tables/none.numbers.json)"}},
      {"asset of another type",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "table": "prefabs/fish.json"}]})"}},
       {R"(data/broken.json: /A LinkSampler.table: prefabs/fish.json is not a NumberTable file (those end in .numbers.json))"}},
      {"asset name leaving the folder",
       {{"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "table": "../x.numbers.json"}]})"}},
       {R"(data/broken.json: /A LinkSampler.table: "../x.numbers.json" is not an asset name (a relative path below the asset folder))"}},
      {"broken asset file",
       {{"tables/bad.numbers.json", R"({"title": "Bad", "values": [1, "x"]})"},
        {"broken.json", R"({"name": "A", "components": [{"type": "LinkSampler", "table": "tables/bad.numbers.json"}]})"}},
       {R"(data/broken.json: /A LinkSampler.table: cannot use tables/bad.numbers.json, it has 1 problem)",
        R"(data/tables/bad.numbers.json: values[1]: expected a number, got "x")"}},
      {"missing prefab",
       {{"broken.json", R"({"name": "A", "children": [{"prefab": "prefabs/none.json"}]})"}},
       {R"(data/broken.json: /A/children[0] prefab: missing asset file prefabs/none.json)"}},
      {"prefab cycle",
       {{"loop.json", R"({"name": "Loop", "children": [{"prefab": "broken.json"}]})"},
        {"broken.json", R"({"name": "A", "children": [{"prefab": "loop.json"}]})"}},
       {R"(data/broken.json: /A/children[0] prefab: cannot use loop.json, it has 1 problem)",
        R"(data/loop.json: /Loop/children[0] prefab: cycle: broken.json -> loop.json -> broken.json)"}},
      {"unknown object key",
       {{"broken.json", R"({"name": "A", "colour": [1, 1, 1]})"}},
       {R"(data/broken.json: /A colour: unknown key)"}},
      {"layer out of range",
       {{"broken.json", R"({"name": "A", "layer": 40})"}},
       {R"(data/broken.json: /A layer: a layer lies in 0..31, got 40)"}},
      {"unknown transform key",
       {{"broken.json", R"({"name": "A", "transform": {"positon": [0, 0, 0]}})"}},
       {R"(data/broken.json: /A transform.positon: unknown key (did you mean "position"?))"}},
      {"object without a name",
       {{"broken.json", R"({"name": "A", "children": [{"tag": "x"}]})"}},
       {R"(data/broken.json: /A children[0]: an object needs a "name")"}},
      {"key given twice",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "speed": 1, "speed": 2}]})"}},
       {R"(data/broken.json: /A FieldSampler.speed: the key "speed" is given twice)"}},
      {"syntax error",
       {{"broken.json", "{\"name\": \"A\",\n}"}},
       {R"(data/broken.json: parse error at line 2, column 1: syntax error while parsing object key - unexpected '}'; expected string literal)"}},
      {"override of an unknown field",
       {{"broken.json", R"({"name": "A", "children": [{"prefab": "prefabs/fish.json", "overrides": {"Body/FieldSampler.sped": 1}}]})"}},
       {R"(data/broken.json: /A/Fish Body/FieldSampler.sped: FieldSampler has no field "sped" (did you mean "speed"?))"}},
      {"override of a missing object",
       {{"broken.json", R"({"name": "A", "children": [{"prefab": "prefabs/fish.json", "overrides": {"Fin/FieldSampler.speed": 1}}]})"}},
       {R"(data/broken.json: /A/Fish Fin/FieldSampler.speed: in prefabs/fish.json, /Fish has no child "Fin")"}},
      {"override of a missing component",
       {{"broken.json", R"({"name": "A", "children": [{"prefab": "prefabs/fish.json", "overrides": {"Tail/FieldSampler.speed": 1}}]})"}},
       {R"(data/broken.json: /A/Fish Tail/FieldSampler.speed: Tail in prefabs/fish.json has no FieldSampler)"}},
      {"override of the wrong kind",
       {{"broken.json", R"({"name": "A", "children": [{"prefab": "prefabs/fish.json", "overrides": {"Body/FieldSampler.speed": true}}]})"}},
       {R"(data/broken.json: /A/Fish Body/FieldSampler.speed: expected a number, got true)"}},
      {"overrides on a plain object",
       {{"broken.json", R"({"name": "A", "overrides": {}})"}},
       {R"(data/broken.json: /A overrides: only a prefab instance (an object with "prefab") has overrides)"}},
      {"binding to an unknown operation",
       {{"broken.json", R"({"name": "A", "components": [{"type": "HookProbe"}, {"type": "ClickProbe",
           "onClick": {"target": "/A", "component": "HookProbe", "operation": "Pres"}}]})"}},
       {R"(data/broken.json: /A ClickProbe.onClick.operation: HookProbe has no operation "Pres" (did you mean "Press"?))"}},
      {"binding to an object without the component",
       {{"broken.json", R"({"name": "A", "components": [{"type": "ClickProbe",
           "onClick": {"target": "/A", "component": "HookProbe", "operation": "Press"}}]})"}},
       {R"(data/broken.json: /A ClickProbe.onClick.target: the path "/A" leads to /A, which has no HookProbe)"}},
      {"binding without an operation",
       {{"broken.json", R"({"name": "A", "components": [{"type": "ClickProbe", "onClick": {"target": "/A", "component": "HookProbe"}}]})"}},
       {R"(data/broken.json: /A ClickProbe.onClick.operation: missing)"}},
      {"every mistake of a file at once",
       {{"broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "speed": "fast", "count": "many"}],
           "children": [{"name": "B", "layer": -1, "components": [{"type": "Nothing"}]}]})"}},
       {R"(data/broken.json: /A FieldSampler.count: expected a whole number, got "many")",
        R"(data/broken.json: /A FieldSampler.speed: expected a number, got "fast")",
        R"(data/broken.json: /A/B layer: a layer lies in 0..31, got -1)",
        R"(data/broken.json: /A/B components[0]: unknown component type "Nothing")"}},
  };
  // The cycle row traces the chain: broken.json asks for loop.json, which asks for broken.json
  // again. That gives loop.json one problem, the chain from broken.json back to itself, and
  // broken.json one, the prefab it cannot use. In the last row the fields of /A come before its
  // child /A/B, and count is listed before speed although the file has them the other way round,
  // so the order of lines is not simply that of the text.
  return cases;
}

// The fixture holds no state; each run gets its row through GetParam and builds its own folder and
// library, so one row's files cannot reach the next.
class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFileTest, GivesOneLineWithFilePathAndField) {
  testing_support::Harness harness;
  TempDir dir;
  // The override rows need a working prefabs/fish.json, and copies let a row add broken files
  // without touching the source tree.
  dir.CopyFromSource("tests/data/prefabs", "prefabs");
  dir.CopyFromSource("tests/data/tables", "tables");
  // Written after the copies, so that a row's file wins over a fixture of the same name and can
  // land beside the others, as tables/bad.numbers.json does.
  for (const auto& [name, text] : GetParam().files) dir.Write(name, text);
  // Problem lines start with the label data instead of the temporary path; otherwise the expected
  // text would change from run to run.
  engine::AssetLibrary library(dir.Path(), "data");
  // Only broken.json is asked for; the other files of a row are reached through its references,
  // which is how their problems get into the list.
  EXPECT_EQ(ProblemLines([&] { library.Load<engine::Prefab>("broken.json"); }), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(EachKind, BrokenFileTest, ::testing::ValuesIn(Cases()), testing_support::NamedByValue());

TEST(BrokenFile, StaysBrokenOnTheSecondLoad) {
  TempDir dir;
  dir.Write("broken.json", R"({"name": "A", "components": [{"type": "FieldSampler", "speed": "fast"}]})");
  engine::AssetLibrary library(dir.Path(), "data");
  // Both loads must go through one library: it keeps what it has loaded, so a failed attempt must
  // not leave a half-read prefab that the second call would return without problems.
  const auto first = ProblemLines([&] { library.Load<engine::Prefab>("broken.json"); });
  EXPECT_EQ(ProblemLines([&] { library.Load<engine::Prefab>("broken.json"); }), first);
}

}  // namespace
}  // namespace data_test
