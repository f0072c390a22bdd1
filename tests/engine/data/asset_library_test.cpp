// The asset library: names, caching, file types, and data-asset loaders reading through JsonView.

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/json_format.h"
#include "engine/data/registry.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/engine/data/test_components.h"

namespace data_test {
namespace {

TEST(AssetNames, AreMadeCanonicalOrRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sounds/shot.wav", "sounds/shot.wav"},
      {"a/./b/../c.json", "a/c.json"},
      {"a//b.json", "a/b.json"},
      {"../x.json", ""},
      {"a/../../x.json", ""},
      {"/etc/passwd", ""},
      {"c:/x.json", ""},
      {"a\\b.json", ""},
      {"", ""},
  };
  for (const auto& [name, normal] : cases) EXPECT_EQ(engine::AssetLibrary::NormalName(name), normal) << name;
}

TEST(AssetTypes, TheLongestEndingWins) {
  // This name ends in both .numbers.json and .json, and the longer ending picks the loader.
  EXPECT_EQ(engine::AssetTypeRegistry::ForFile("tables/a.numbers.json")->type, std::type_index(typeid(NumberTable)));
  EXPECT_EQ(engine::AssetTypeRegistry::ForFile("scenes/a.json")->type, std::type_index(typeid(engine::Prefab)));
  EXPECT_EQ(engine::AssetTypeRegistry::ForFile("notes.txt"), nullptr);
}

// One file content and the single problem line it must give; the whole list is compared, so a
// second line would fail the case too.
struct LoaderCase {
  const char* text;
  const char* line;
};

TEST(DataAssetLoader, ReportsTheFileAndThePlaceInIt) {
  // Places inside the file are written as keys and indexes from zero: the second item [2] is
  // values[1]. The last case is valid JSON and fits a double, but 1e39 lies above the largest
  // float, about 3.4e38.
  const std::vector<LoaderCase> cases = {
      {R"({"values": [1]})", R"(data/t.numbers.json: missing "title")"},
      {R"({"title": 3, "values": [1]})", R"(data/t.numbers.json: title: expected a string, got 3)"},
      {R"({"title": "T", "values": [1, [2]]})", R"(data/t.numbers.json: values[1]: expected a number, got [2])"},
      {R"({"title": "T", "values": [], "extra": 1})", R"(data/t.numbers.json: extra: unknown key)"},
      {R"([1, 2])", R"(data/t.numbers.json: expected an object, got [1,2])"},
      {R"({"title": "T", "values": [1e39]})", R"(data/t.numbers.json: values[0]: the number 1e+39 is too large for a float field)"},
  };
  for (const LoaderCase& c : cases) {
    TempDir dir;
    dir.Write("t.numbers.json", c.text);
    // The second argument is the prefix used in problem lines, which keeps them free of the
    // changing temporary path.
    engine::AssetLibrary library(dir.Path(), "data");
    EXPECT_EQ(ProblemLines([&] { library.Load<NumberTable>("t.numbers.json"); }), std::vector<std::string>{c.line})
        << c.text;
  }
}

TEST(AssetLibrary, LoadsOnceAndForgetsOnRequest) {
  TempDir dir;
  dir.Write("t.numbers.json", R"({"title": "One", "values": [1]})");
  engine::AssetLibrary library(dir.Path(), "data");
  const auto first = library.Load<NumberTable>("t.numbers.json");
  dir.Write("t.numbers.json", R"({"title": "Two", "values": [2]})");
  // The file on disk now says Two, yet the same object comes back: a cached asset is not read
  // again until it is forgotten.
  EXPECT_EQ(library.Load<NumberTable>("t.numbers.json").Get(), first.Get());
  library.Forget("t.numbers.json");
  const auto second = library.Load<NumberTable>("t.numbers.json");
  EXPECT_EQ(second->title, "Two");
  EXPECT_EQ(first->title, "One");  // handles keep what they had
}

TEST(AssetLibrary, LoadAnyUsesTheFileEnding) {
  engine::AssetLibrary library(FixtureRoot(), "tests/data");
  EXPECT_EQ(library.LoadAny("tables/speeds.numbers.json")->type, std::type_index(typeid(NumberTable)));
  EXPECT_EQ(library.LoadAny("prefabs/fish.json")->type, std::type_index(typeid(engine::Prefab)));
  EXPECT_THROW(library.LoadAny("save/README.md"), engine::DataError);
}

TEST(AssetHandle, IsNamedSharedAndRefusesUseWhenEmpty) {
  const auto table = engine::Asset<NumberTable>::Make("made/in.code", std::make_shared<NumberTable>(NumberTable{"T", {1}}));
  const engine::Asset<NumberTable> copy = table;
  EXPECT_EQ(copy.Name(), "made/in.code");
  EXPECT_EQ(copy.Get(), table.Get());
  EXPECT_EQ(copy->title, "T");
  const engine::Asset<NumberTable> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.Name(), "");
  EXPECT_THROW((void)empty->title, std::runtime_error);
  // The record holds a NumberTable, so wrapping it as an asset of another type is refused at
  // construction, before any use.
  EXPECT_THROW(engine::Asset<Span>(table.Record()), std::logic_error);
}

TEST(JsonLayout, PutsShortPlainListsOnOneLine) {
  // The ordered variant keeps keys as written, which the expected text relies on. Lists of plain
  // values stay on one line; a list holding lists or objects puts each item on its own line or
  // lines, and empty ones stay closed.
  const auto value = nlohmann::ordered_json::parse(
      R"({"name": "A", "position": [0, 1.5, 0], "empty": [], "none": {}, "points": [[0, 0], [1, 1]], "items": [{"a": 1}]})");
  EXPECT_EQ(engine::FormatJson(value),
            "{\n"
            "  \"name\": \"A\",\n"
            "  \"position\": [0, 1.5, 0],\n"
            "  \"empty\": [],\n"
            "  \"none\": {},\n"
            "  \"points\": [\n"
            "    [0, 0],\n"
            "    [1, 1]\n"
            "  ],\n"
            "  \"items\": [\n"
            "    {\n"
            "      \"a\": 1\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

}  // namespace
}  // namespace data_test
