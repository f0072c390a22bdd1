// Checking a folder of assets: every file loaded, designer rules run, one line per problem; and the
// "keltrona check" command of the real executable.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/data/json_format.h"
#include "engine/data/json_parse.h"
#include "engine/data/registry.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/engine/data/test_components.h"
#include "tests/support/harness.h"

namespace data_test {

// Test rules: a sampler's speed is never negative; table titles differ.
void CheckSamplerSpeeds(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (FieldSampler* s : root->GetComponentsInChildren<FieldSampler>(true)) {
      if (s->speed < 0) report.Error(file, s->Owner(), "FieldSampler.speed", "must not be negative");
    }
  }
}
// Registered for the whole test program, so this rule runs in each Check() below and the fixtures
// must satisfy it too.
KELTRONA_REGISTER_CHECK(CheckSamplerSpeeds);

// A rule over the whole set sees all files at once, which a comparison between files needs. The
// first table with a title passes and each later one with the same title is reported, so the
// result depends on the order of files.
void CheckTableTitles(const std::vector<engine::CheckedFile>& files, engine::CheckReport& report) {
  std::vector<std::string> titles;
  for (const engine::CheckedFile& file : files) {
    const NumberTable* table = file.As<NumberTable>();
    if (!table) continue;
    if (std::find(titles.begin(), titles.end(), table->title) != titles.end()) {
      report.Error(file, "title", "another table has the title \"" + table->title + "\"");
    }
    titles.push_back(table->title);
  }
}
KELTRONA_REGISTER_SET_CHECK(CheckTableTitles);

namespace {

std::vector<std::string> Lines(const std::vector<engine::DataProblem>& problems) {
  std::vector<std::string> lines;
  for (const auto& p : problems) lines.push_back(p.Line());
  return lines;
}

class CheckTest : public ::testing::Test {
 protected:
  // Each test gets its own copy of the fixtures, so it can break a file without affecting the
  // others.
  CheckTest() {
    for (const char* folder : {"prefabs", "scenes", "tables"}) dir.CopyFromSource(std::string("tests/data/") + folder, folder);
  }
  std::vector<std::string> Check() {
    // A new library per call, since a library keeps what it has loaded and would not see a file
    // changed between calls.
    engine::AssetLibrary library(dir.Path(), "data");
    return Lines(engine::CheckAssets(library));
  }
  testing_support::Harness harness;
  TempDir dir;
};

TEST_F(CheckTest, TheFixturesPass) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

TEST_F(CheckTest, AMisspeltFieldNamesFileObjectAndField) {
  std::string text = dir.Read("prefabs/fish.json");
  // 7 is the length of the key with its quotes. If the fixture lost this key, find would return
  // npos and replace would throw, so the test cannot go on with an unchanged file.
  text.replace(text.find("\"label\""), 7, "\"lable\"");
  dir.Write("prefabs/fish.json", text);
  // The fish is broken, and so is every file that uses it, each said once.
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         R"(data/prefabs/fish.json: /Fish/Body FieldSampler.lable: FieldSampler has no field "lable" (did you mean "label"?))",
                         R"(data/scenes/hooks.json: /Root/C prefab: cannot use prefabs/fish.json, it has 1 problem)",
                         R"(data/scenes/school.json: /School LinkSampler.spawn: cannot use prefabs/fish.json, it has 1 problem)",
                         R"(data/scenes/school.json: /School/children[0] prefab: cannot use prefabs/fish.json, it has 1 problem)",
                         R"(data/scenes/school.json: /School/Second prefab: cannot use prefabs/fish.json, it has 1 problem)"}));
}

TEST_F(CheckTest, RegisteredRulesRunOnEveryFileAndOnTheWholeSet) {
  std::string text = dir.Read("prefabs/sampler.json");
  // The match includes the spacing and the value: 7 characters for the quoted key, 2 for the colon
  // and space and 4 for 1.25 make 13.
  text.replace(text.find("\"speed\": 1.25"), 13, "\"speed\": -1");
  dir.Write("prefabs/sampler.json", text);
  // Same title as speeds.numbers.json. The again table is seen first, so the line falls on speeds.
  dir.Write("tables/again.numbers.json", R"({"title": "Speeds", "values": []})");
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         R"(data/prefabs/sampler.json: /Sampler FieldSampler.speed: must not be negative)",
                         R"(data/tables/speeds.numbers.json: title: another table has the title "Speeds")"}));
}

TEST_F(CheckTest, EveryFileNeedsALoaderExceptNotesAndHiddenFiles) {
  dir.Write("README.md", "notes");
  dir.Write(".hidden/whatever.bin", "x");
  dir.Write("sounds/shot.mp3", "x");
  const auto lines = Check();
  ASSERT_EQ(lines.size(), 1u);
  // Only the start is compared, because the list of endings depends on which loaders are
  // registered.
  EXPECT_EQ(lines[0].rfind("data/sounds/shot.mp3: no loader is registered for this kind of file (known endings: ", 0), 0u)
      << lines[0];
}

TEST(CheckRegistry, TheRegistrationsHaveNoProblems) { EXPECT_EQ(engine::RegistrationProblems(), std::vector<std::string>{}); }

// The real executable on a copy of the game's assets.
struct CommandRun {
  // The exit code, or -1 when the pipe could not be opened or the command did not end by exiting.
  int status;
  std::string out;
};
CommandRun RunCheck(const std::string& dir) {
  // Single quotes keep a path with spaces in one piece; error output is dropped, so out holds
  // standard output alone.
  const std::string command = std::string(KELTRONA_EXECUTABLE) + " check '" + dir + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // Called after the output is read to its end. It returns a wait status, not the exit code, so
  // the code has to be taken out with WEXITSTATUS.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CheckCommand, PassesOnTheAssetsAndNamesAMisspeltField) {
  TempDir dir;
  dir.CopyFromSource("assets", "assets");
  const std::string root = (dir.Path() / "assets").string();
  const CommandRun clean = RunCheck(root);
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "");

  // Misspell the first field of the first component of some scene file.
  std::string scene;
  // The order of a directory walk is not fixed, so the file picked can differ between machines;
  // the expected line is therefore built from what was found.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "assets")) {
    const std::string name = entry.path().filename().string();
    // The first dot must be five characters from the end: level.json passes, a.numbers.json does
    // not, as its first dot comes earlier.
    if (entry.is_regular_file() && name.size() > 5 && name.find('.') == name.size() - 5 && name.ends_with(".json")) {
      const std::string text = dir.Read(std::filesystem::relative(entry.path(), dir.Path()).string());
      if (text.find("\"components\"") != std::string::npos) {
        scene = std::filesystem::relative(entry.path(), dir.Path()).generic_string();
        break;
      }
    }
  }
  ASSERT_FALSE(scene.empty()) << "assets/ has no scene file with components";
  nlohmann::ordered_json document = engine::ParseOrderedJsonStrict(dir.Read(scene), scene);
  // Depth-first to the first object with a component that sets a field.
  std::string objectPath, type, field;
  // Returns true once it has renamed a field, which ends the search at each level, so no more than
  // one key changes. It is a std::function because the lambda calls itself by name. Objects
  // without a name are skipped with their children, as no path can be built for them.
  std::function<bool(nlohmann::ordered_json&, const std::string&)> visit = [&](nlohmann::ordered_json& o,
                                                                                const std::string& parent) {
    if (!o.contains("name")) return false;
    const std::string path = parent + "/" + o["name"].get<std::string>();
    if (o.contains("components")) {
      for (auto& c : o["components"]) {
        for (auto it = c.begin(); it != c.end(); ++it) {
          if (it.key() == "type") continue;
          objectPath = path;
          type = c["type"].get<std::string>();
          field = it.key();
          // Copied before the erase, which invalidates the iterator and the value it points to.
          nlohmann::ordered_json value = it.value();
          c.erase(field);
          c[field + "x"] = value;
          return true;
        }
      }
    }
    if (o.contains("children")) {
      for (auto& child : o["children"]) {
        if (visit(child, path)) return true;
      }
    }
    return false;
  };
  bool done = false;
  // The top level may be a list of root objects or a single one.
  if (document.is_array()) {
    for (auto& r : document) {
      if ((done = visit(r, ""))) break;
    }
  } else {
    done = visit(document, "");
  }
  ASSERT_TRUE(done);
  dir.Write(scene, engine::FormatJson(document));

  const CommandRun broken = RunCheck(root);
  EXPECT_EQ(broken.status, 1);
  // root already ends in assets and scene starts with it, so the first 6 characters are cut:
  // assets/a/b.json adds /a/b.json.
  const std::string file = root + scene.substr(std::string("assets").size());
  const std::string expected = file + ": " + objectPath + " " + type + "." + field + "x: " + type + " has no field \"" +
                               field + "x\"";
  // A search, not an exact match: a suggestion may follow the message, and files that use this one
  // may add lines.
  EXPECT_NE(broken.out.find(expected), std::string::npos) << broken.out << "\nexpected: " << expected;
}

// What the game would refuse when it loads or starts a file, the check refuses too, in the same words.
TEST(CheckCommand, RefusesWhatTheGameWouldRefuseAtRunTime) {
  // One mistake per file, so no problem can hide another. The expected lines come in file name
  // order, not in the order of writing.
  TempDir dir;
  dir.Write("cam.json", R"({"name": "Cam", "components": [{"type": "Camera", "nearClipPlane": 5, "farClipPlane": 1}]})");
  dir.Write("big.json", R"({"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 2e9}]})");
  dir.Write("label.json", R"({"name": "Label", "components": [{"type": "ScreenText", "alignment": "diagonal"}]})");
  // 4294967299 is 2 to the power 32, plus 3: cut to 32 bits it would pass as 3 segments, so the
  // range has to be tested on the full value.
  dir.Write("mesh.json", R"({"name": "Pipe", "components": [{"type": "MeshFilter", "mesh": {"shape": "cylinder", "segments": 4294967299}}]})");
  dir.Write("view.json", R"({"name": "Cam", "components": [{"type": "Camera", "fieldOfView": -5}]})");
  // 1e309 is beyond the largest double, about 1.8e308, yet the line must still name /A/B and the
  // field, and quote the number as written.
  dir.Write("huge.json", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Camera", "fieldOfView": 1e309}]}]})");
  dir.Write("twice.json", R"({"name": "A", "children": [{"name": "B", "layer": 1, "layer": 2}]})");
  const std::string root = dir.Path().string();
  const CommandRun run = RunCheck(root);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, root + "/big.json: /Fx ParticleSystem.maxParticles: expected a whole number in 0..100000, got 2000000000\n" +
                         root + "/cam.json: /Cam Camera.nearClipPlane: the near plane (5) must lie before the far plane (1)\n" +
                         root + "/huge.json: /A/B Camera.fieldOfView: the number 1e309 is too large for any number field\n" +
                         root + R"(/label.json: /Label ScreenText.alignment: expected "left", "center" or "right", got "diagonal")" + "\n" +
                         root + "/mesh.json: /Pipe MeshFilter.mesh: mesh key 'segments' is too large, got 4294967299\n" +
                         root + R"(/twice.json: /A/B layer: the key "layer" is given twice)" + "\n" +
                         root + "/view.json: /Cam Camera.fieldOfView: expected a number above 0 and below 180, got -5\n");
}

// 64 sets a folder that cannot be checked apart from 1, which means that problems were found.
TEST(CheckCommand, RefusesAMissingFolder) { EXPECT_EQ(RunCheck("/nonexistent/keltrona-assets").status, 64); }

}  // namespace
}  // namespace data_test
