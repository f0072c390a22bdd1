// Files made to break the loader (a mod's level, a damaged download): each gives its one-line error
// naming file, object and field, never a crash; the big ones are generated here.

#include <cfloat>
#include <cstdint>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/json_format.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_writer.h"
#include "engine/data/write_back.h"
#include "engine/render/camera.h"
#include "tests/engine/audio/wav_builder.h"
#include "tests/engine/data/data_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace data_test {
namespace {

// Objects named `name`, each the only child of the one before, `levels` deep.
std::string NestedObjects(int levels, const std::string& name = "L") {
  // Built with loops, so the helper itself can go to any depth. For levels = 3 it opens two
  // objects, writes the leaf and closes two. Only the leaf's name is followed directly by a brace,
  // so tests can find that one object by its text and swap in another.
  std::string text;
  for (int i = 1; i < levels; ++i) text += R"({"name": ")" + name + R"(", "children": [)";
  text += R"({"name": ")" + name + R"("})";
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

// The path of the first object too deep in NestedObjects.
std::string DeepestAllowedPath(const std::string& name = "L") {
  std::string path;
  // The bound is inclusive, which gives one name more than the limit: 65 names for a limit of 64,
  // the last being the object that is refused.
  for (int i = 0; i <= engine::kMaxObjectDepth; ++i) path += "/" + name;
  return path;
}

// The fields are pasted in as raw JSON, so a case can give duplicate keys, escapes or numbers out
// of range that a JSON library would not write. The object is named A, hence the /A in the
// expected lines.
std::string Component(const std::string& fields) { return R"({"name": "A", "components": [{)" + fields + "}]}"; }

// A WAV of 16-bit mono silence: `bytes` of samples at `rate`.
std::string Wav(uint32_t rate, size_t bytes) {
  audio_test::WavBuilder wav;
  wav.rate = rate;
  wav.data.assign(bytes, 0);
  const std::vector<uint8_t> file = wav.Build();
  // The string may hold zero bytes, since it is built from a range and not from a C string.
  // TempDir::Write then stores it unchanged.
  return std::string(file.begin(), file.end());
}

struct HostileCase {
  const char* kind;
  // Each text is a function, so the huge inputs are generated when their own test runs and not
  // while the list of cases is set up.
  std::vector<std::pair<std::string, std::function<std::string()>>> files;  // "broken.json" is loaded
  std::function<std::vector<std::string>()> lines;  // every problem; none: it must load, and again once written back
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.kind; }

const std::vector<HostileCase>& Cases() {
  using Lines = std::vector<std::string>;
  // A static inside the function is built on first use. The suite below asks for the cases during
  // static initialisation, where a global list in another file might not exist yet.
  static const std::vector<HostileCase> cases = {
      {"objects nested 7400 deep",
       {{"broken.json", [] { return NestedObjects(7400); }}},
       [] { return Lines{"data/broken.json: " + DeepestAllowedPath() + ": objects nest deeper than 64 levels"}; }},
      {"objects nested just past the limit",
       {{"broken.json", [] { return NestedObjects(engine::kMaxObjectDepth + 1); }}},
       [] { return Lines{"data/broken.json: " + DeepestAllowedPath() + ": objects nest deeper than 64 levels"}; }},
      {"objects nested to the limit load", {{"broken.json", [] { return NestedObjects(engine::kMaxObjectDepth); }}}, {}},
      {"a prefab that makes its instance too deep",
       {{"deep.json", [] { return NestedObjects(40, "D"); }},
        {"broken.json",
         [] {
           std::string text = NestedObjects(30, "S");
           const std::string leaf = R"({"name": "S"})";
           // The holder is 30 objects deep and its leaf takes deep.json, 40 deep, as a child, so
           // the two together would reach 70. Each file is within the limit of 64 on its own.
           return text.replace(text.find(leaf), leaf.size(), R"({"name": "S", "children": [{"prefab": "deep.json"}]})");
         }}},
       [] {
         // Refused inside deep.json, where it passes the limit: the recursion ends there.
         std::string path, inner;
         for (int i = 0; i < 30; ++i) path += "/S";
         // 30 levels of S leave room for 34 of D, so the 35th D is the first too deep: 30 + 35 =
         // 65. The path starts at the root of deep.json because the line reports that file.
         for (int i = 0; i < 35; ++i) inner += "/D";
         // The holder's line comes first and the cause in the used file follows. The instance
         // appears as children[0], its position, and not by a name.
         return Lines{"data/broken.json: " + path + "/children[0] prefab: cannot use deep.json, it has 1 problem",
                      "data/deep.json: " + inner + ": objects nest deeper than 64 levels where this file is used, 30 levels deep"};
       }},
      {"a wrong-typed value 100000 deep",
       {{"broken.json",
         [] {
           // The brackets make a list within a list 100000 times over where a single number
           // belongs. The expected line shows the limit on nested values, 256, which is separate
           // from the limit on objects, and a place cut after six indexes.
           return R"({"name": "A", "components": [{"type": "FieldSampler", "speed": )" + std::string(100000, '[') +
                  std::string(100000, ']') + "}]}";
         }}},
       [] { return Lines{"data/broken.json: /A FieldSampler.speed[0][0][0][0][0][0]...: values nest deeper than 256 levels"}; }},
      {"a number beyond every number type",
       {{"broken.json", [] { return R"({"name": "A", "children": [{"name": "B", "components": [{"type": "FieldSampler", "speed": 1e309}]}]})"; }}},
       [] { return Lines{"data/broken.json: /A/B FieldSampler.speed: the number 1e309 is too large for any number field"}; }},
      {"a number beyond every number type inside a list",
       {{"broken.json", [] { return Component(R"("type": "FieldSampler", "offset": [0, -1e309, 0])"); }}},
       [] { return Lines{"data/broken.json: /A FieldSampler.offset[1]: the number -1e309 is too large for any number field"}; }},
      {"a number too large for a float",
       {{"broken.json", [] { return Component(R"("type": "Camera", "farClipPlane": 3.5e38)"); }}},
       [] { return Lines{"data/broken.json: /A Camera.farClipPlane: the number 3.5e+38 is too large for a float field"}; }},
      {"a key given twice in a nested object",
       {{"broken.json",
         [] { return R"({"name": "A", "children": [{"name": "B", "components": [{"type": "MeshRenderer", "color": [1, 0, 0], "color": [0, 1, 0]}]}]})"; }}},
       [] { return Lines{R"(data/broken.json: /A/B MeshRenderer.color: the key "color" is given twice)"}; }},
      {"an override key given twice",
       {{"broken.json",
         [] { return R"({"name": "A", "children": [{"prefab": "prefabs/fish.json", "overrides": {"Body/FieldSampler.speed": 1, "Body/FieldSampler.speed": 2}}]})"; }}},
       [] { return Lines{R"(data/broken.json: /A/Fish Body/FieldSampler.speed: the key "Body/FieldSampler.speed" is given twice)"}; }},
      {"a whole number that would wrap",
       {{"broken.json", [] { return Component(R"("type": "FieldSampler", "count": 4294967299)"); }}},
       [] { return Lines{"data/broken.json: /A FieldSampler.count: the number 4294967299 is too large for a whole-number field"}; }},
      {"mesh segments that would wrap to 3",
       {{"broken.json", [] { return Component(R"("type": "MeshFilter", "mesh": {"shape": "cylinder", "segments": 4294967299})"); }}},
       [] { return Lines{"data/broken.json: /A MeshFilter.mesh: mesh key 'segments' is too large, got 4294967299"}; }},
      {"a particle store too large to reserve",
       {{"broken.json", [] { return Component(R"("type": "ParticleSystem", "maxParticles": 2e9)"); }}},
       [] { return Lines{"data/broken.json: /A ParticleSystem.maxParticles: expected a whole number in 0..100000, got 2000000000"}; }},
      {"a text alignment that is none",
       {{"broken.json", [] { return Component(R"("type": "ScreenText", "alignment": "diagonal")"); }}},
       [] { return Lines{R"(data/broken.json: /A ScreenText.alignment: expected "left", "center" or "right", got "diagonal")"}; }},
      {"a negative field of view",
       {{"broken.json", [] { return Component(R"("type": "Camera", "fieldOfView": -5)"); }}},
       [] { return Lines{"data/broken.json: /A Camera.fieldOfView: expected a number above 0 and below 180, got -5"}; }},
      {"a field of view of a half turn",
       {{"broken.json", [] { return Component(R"("type": "Camera", "fieldOfView": 180)"); }}},
       [] { return Lines{"data/broken.json: /A Camera.fieldOfView: expected a number above 0 and below 180, got 180"}; }},
      {"a near plane beyond the far plane",
       {{"broken.json", [] { return Component(R"("type": "Camera", "nearClipPlane": 5, "farClipPlane": 1)"); }}},
       [] { return Lines{"data/broken.json: /A Camera.nearClipPlane: the near plane (5) must lie before the far plane (1)"}; }},
      {"a far plane overridden before the prefab's near plane",
       {{"cam.json", [] { return R"({"name": "Eye", "components": [{"type": "Camera", "nearClipPlane": 0.3, "farClipPlane": 100}]})"; }},
        {"broken.json", [] { return R"([{"name": "Rig", "children": [{"prefab": "cam.json", "name": "Cam", "overrides": {"Camera.farClipPlane": 0.1}}]}])"; }}},
       [] { return Lines{"data/broken.json: /Rig/Cam Camera.nearClipPlane: the near plane (0.3) must lie before the far plane (0.1)"}; }},
      {"an override outside a field's range",
       {{"cam.json", [] { return R"({"name": "Eye", "components": [{"type": "Camera"}]})"; }},
        {"broken.json", [] { return R"({"name": "Rig", "children": [{"prefab": "cam.json", "overrides": {"Camera.fieldOfView": 200}}]})"; }}},
       [] { return Lines{"data/broken.json: /Rig/Eye Camera.fieldOfView: expected a number above 0 and below 180, got 200"}; }},
      {"a capsule along a fourth axis",
       {{"broken.json", [] { return Component(R"("type": "CapsuleCollider", "direction": 3)"); }}},
       [] { return Lines{"data/broken.json: /A CapsuleCollider.direction: expected a whole number in 0..2, got 3"}; }},
      {"a 10 MB WAV at 1000 Hz",
       {{"sounds/low.wav", [] { return Wav(1000, 10'000'000); }},
        {"broken.json", [] { return Component(R"("type": "AudioSource", "clip": "sounds/low.wav")"); }}},
       [] {
         // 10,000,000 bytes of 16-bit mono are 5,000,000 frames, or 5000 seconds at 1000 Hz. At
         // 44100 Hz that becomes 220,500,000 stereo frames; with four bytes a sample this is
         // 1,764,000,000 bytes, about 1682.3 times 1048576, which the message gives as 1683 MB.
         // The size of the file therefore says little about the size of the clip.
         return Lines{"data/broken.json: /A AudioSource.clip: cannot use sounds/low.wav, it has 1 problem",
                      "data/sounds/low.wav: 5000000 frames of mono at 1000 Hz would become 1683 MB as a clip (stereo at "
                      "44100 Hz); a clip may take at most 64 MB"};
       }},
      // Keys and names with control characters in them are shown escaped, so each problem stays one line.
      {"a field name with a line break",
       {{"broken.json", [] { return Component(R"("type": "FieldSampler", "\nspeed": 1)"); }}},
       [] { return Lines{R"(data/broken.json: /A FieldSampler.\nspeed: FieldSampler has no field "\nspeed" (did you mean "speed"?))"}; }},
      {"an object name with a carriage return and a tab",
       {{"broken.json", [] { return R"({"name": "A\r\tB", "components": [{"type": "Camera", "fieldOfView": -5}]})"; }}},
       [] { return Lines{R"(data/broken.json: /A\r\tB Camera.fieldOfView: expected a number above 0 and below 180, got -5)"}; }},
      {"a component type with a NUL and a delete",
       {{"broken.json", [] { return Component(R"("type": "Field\u0000Sampler\u007f")"); }}},
       [] { return Lines{R"(data/broken.json: /A components[0]: unknown component type "Field\x00Sampler\x7f" (did you mean "FieldSampler"?))"}; }},
      {"the largest float", {{"broken.json", [] { return Component(R"("type": "Camera", "farClipPlane": 3.4028234e38)"); }}}, {}},
      {"floats that need every digit",
       {{"broken.json",
         [] { return Component(R"("type": "Camera", "fieldOfView": 1.00000012, "nearClipPlane": 1.4e-45, "farClipPlane": 16777215)"); }}},
       {}},
  };
  return cases;
}

// Sets up one case: a folder with the shared prefabs and tables plus the case's own files, and a
// library reading from it. Members are destroyed in reverse order, so the library goes before the
// folder it reads, and both go before the harness; keep the declarations in this order.
class HostileFileTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  HostileFileTest() {
    dir.CopyFromSource("tests/data/prefabs", "prefabs");
    dir.CopyFromSource("tests/data/tables", "tables");
    // The library member already exists here, over a folder that was empty when it was built. This
    // works because nothing is loaded before the test body runs.
    for (const auto& [name, text] : GetParam().files) dir.Write(name, text());
  }
  testing_support::Harness harness;
  TempDir dir;
  // The second argument is the name that problem lines show for the folder. It keeps the random
  // temporary path out of the expected texts, which begin with "data/".
  engine::AssetLibrary library{dir.Path(), "data"};
};

// A case with expected lines must fail with exactly those, so an additional problem or a different
// order fails the test too. Any other case must load, and if it has a camera, its numbers must
// survive being saved in both ways the engine can save them.
TEST_P(HostileFileTest, GivesItsOneLineOrLoadsAgainOnceWrittenBack) {
  if (GetParam().lines) {
    EXPECT_EQ(ProblemLines([&] { engine::LoadScene(library, "broken.json"); }), GetParam().lines());
    return;
  }
  const std::vector<engine::SceneObject*> roots = engine::LoadScene(library, "broken.json");
  // A vector of plain pointers does not convert to a vector of const pointers, so the roots are
  // copied into one that WriteTree takes.
  std::vector<const engine::SceneObject*> constRoots(roots.begin(), roots.end());
  // The text is taken before the write-back and the later loads, so it shows the scene as it was
  // first read.
  const std::string tree = engine::FormatJson(engine::WriteTree(constRoots));
  const engine::Camera* camera = roots[0]->GetComponentInChildren<engine::Camera>(true);
  if (!camera) return;  // the nesting cases: loading was the point
  // The values are copied out as the yardstick for both reloads. They are compared exactly,
  // without a tolerance: a near plane of 1.4e-45, the smallest float above zero, would pass any
  // tolerant check even if it came back as 0.
  const float before[] = {camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane};

  // Into the file itself, and as a new file from the scene writer: both load, with every bit kept.
  engine::WriteBackFields(library, "broken.json", roots, *camera);
  dir.Write("written.json", tree);
  for (const char* name : {"broken.json", "written.json"}) {
    SCOPED_TRACE(name);
    std::vector<engine::SceneObject*> again;
    // If the reload throws, the failure shows the text of the file, which is gone once the test's
    // folder is removed.
    ASSERT_NO_THROW(again = engine::LoadScene(library, name)) << dir.Read(name);
    const engine::Camera* loaded = again[0]->GetComponentInChildren<engine::Camera>(true);
    EXPECT_EQ(loaded->fieldOfView, before[0]);
    EXPECT_EQ(loaded->nearClipPlane, before[1]);
    EXPECT_EQ(loaded->farClipPlane, before[2]);
  }
}

INSTANTIATE_TEST_SUITE_P(EachInput, HostileFileTest, ::testing::ValuesIn(Cases()), testing_support::NamedByValue());

TEST(HostileFile, TheLargestFloatIsKeptAsItself) {
  testing_support::Harness harness;
  TempDir dir;
  // The decimal lies a little below the largest float but nearer to it than to the float before,
  // so it has to round to exactly FLT_MAX.
  dir.Write("cam.json", Component(R"("type": "Camera", "farClipPlane": 3.4028234e38)"));
  engine::AssetLibrary library(dir.Path(), "data");
  const auto roots = engine::LoadScene(library, "cam.json");
  EXPECT_EQ(roots[0]->GetComponent<engine::Camera>()->farClipPlane, FLT_MAX);
}

// A chain of files, each holding the next as a prefab instance, deeper than the library nests loads.
TEST(HostileFile, AChainOfPrefabsTooLongIsRefusedNotRecursedThrough) {
  testing_support::Harness harness;
  TempDir dir;
  // Far more files than the 32 that may nest, so a loader without a limit would go 400 loads deep.
  // The file loaded at the end, p390, has only nine more behind it and stays within the limit.
  constexpr int kFiles = 400;
  for (int i = 0; i < kFiles; ++i) {
    // Each file but the last holds the next one as its child, so p399 ends the chain.
    const std::string inner = i + 1 < kFiles ? R"(, "children": [{"prefab": "p)" + std::to_string(i + 1) + R"(.json"}])" : "";
    dir.Write("p" + std::to_string(i) + ".json", R"({"name": "P)" + std::to_string(i) + "\"" + inner + "}");
  }
  engine::AssetLibrary library(dir.Path(), "data");
  const std::vector<std::string> lines = ProblemLines([&] { library.Load<engine::Prefab>("p0.json"); });
  // One line for each file that was open when the limit was hit, p0 to p31, outermost first. The
  // last line is the cause, p31 asking for p32, and the others pass it on. This is why p1 is said
  // to have 31 problems: its own line and those of p2 to p31.
  ASSERT_EQ(lines.size(), engine::kMaxLoadDepth);
  EXPECT_EQ(lines.front(), "data/p0.json: /P0/children[0] prefab: cannot use p1.json, it has 31 problems");
  EXPECT_EQ(lines.back(), "data/p31.json: /P31/children[0] prefab: files nest more than 32 deep (p0.json -> ... -> "
                          "p31.json -> p32.json)");
  // A file of the chain near its end loads on its own.
  EXPECT_NO_THROW(library.Load<engine::Prefab>("p390.json"));
}

// The deepest recursion files can cause: every file of the longest chain allowed is nearly as deep as
// objects may nest, and holds the next at its deepest object. It ends in a clear error, well within
// the stack (the sanitizer builds have the largest frames).
TEST(HostileFile, TheDeepestChainOfDeepPrefabsEndsInAnError) {
  testing_support::Harness harness;
  TempDir dir;
  // One file more than may nest, which makes p0 to p32 with a limit of 32.
  const int files = static_cast<int>(engine::kMaxLoadDepth) + 1;
  for (int i = 0; i < files; ++i) {
    // One level short of the limit, so the next file's root would land on level 64 when placed
    // below the leaf, and its first child on level 65. Each file therefore fits on its own but not
    // inside another.
    std::string text = NestedObjects(engine::kMaxObjectDepth - 1, "P");
    if (i + 1 < files) {
      const std::string leaf = R"({"name": "P"})";
      // The last file keeps its plain leaf. It uses no other file, which lets it load by itself at
      // the end.
      text.replace(text.find(leaf), leaf.size(), R"({"name": "P", "children": [{"prefab": "p)" + std::to_string(i + 1) + R"(.json"}]})");
    }
    dir.Write("p" + std::to_string(i) + ".json", text);
  }
  engine::AssetLibrary library(dir.Path(), "data");
  const std::vector<std::string> lines = ProblemLines([&] { library.Load<engine::Prefab>("p0.json"); });
  // Must come before the check of the first line, since front() on an empty list is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("prefab: cannot use p1.json"), std::string::npos) << lines.front();
  // Refused for where it was used, not for what it is: the last file still loads on its own.
  EXPECT_NO_THROW(library.Load<engine::Prefab>("p" + std::to_string(files - 1) + ".json"));
}

// A file refused only for how deep it was used is not remembered as broken.
TEST(HostileFile, AFileTooDeepWhereItIsUsedStillLoadsOnItsOwn) {
  testing_support::Harness harness;
  TempDir dir;
  dir.Write("deep.json", NestedObjects(40, "D"));
  std::string holder = NestedObjects(30, "S");
  const std::string leaf = R"({"name": "S"})";
  holder.replace(holder.find(leaf), leaf.size(), R"({"name": "S", "children": [{"prefab": "deep.json"}]})");
  dir.Write("holder.json", holder);
  engine::AssetLibrary library(dir.Path(), "data");
  // The refused load has to come first and through the same library. Were the refusal kept as the
  // result for deep.json, the next load would fail as well. Used below 30 levels the file would
  // reach level 70; alone it has 40.
  EXPECT_FALSE(ProblemLines([&] { library.Load<engine::Prefab>("holder.json"); }).empty());
  EXPECT_EQ(library.Load<engine::Prefab>("deep.json")->Depth(), 40);
}

// A value built in code may be deeper than any file: its description stays short all the same.
TEST(HostileFile, AWrongTypedValueOfAnyDepthIsDescribedInAFewCharacters) {
  nlohmann::json deep = nlohmann::json::array();
  for (int i = 0; i < 100000; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    // The list is built from the inside out, and moving the inner value avoids copying the whole
    // nest at each step, which would take quadratic time.
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  // A description is cut after 45 characters and given three dots. The cases below reach the same
  // length in other ways: a bracket and 22 times "7," is 1 + 44, and a quote and 44 letters is 45
  // again.
  EXPECT_EQ(engine::DescribeJson(deep), std::string(45, '[') + "...");
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("data/x.json", "/A FieldSampler.speed", &problems);
  float speed = 0.0f;
  // The refusal goes through the same short description, so a value of any depth still makes a
  // single short problem line.
  EXPECT_FALSE(ctx.Read(deep, speed));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Line(), "data/x.json: /A FieldSampler.speed: expected a number, got " + std::string(45, '[') + "...");
  // A long list and a long string show their start only.
  std::string sevens = "[";
  for (int i = 0; i < 22; ++i) sevens += "7,";
  EXPECT_EQ(engine::DescribeJson(nlohmann::json(std::vector<int>(1000000, 7))), sevens + "...");
  EXPECT_EQ(engine::DescribeJson(nlohmann::json(std::string(1000000, 'x'))), "\"" + std::string(44, 'x') + "...");
  // A value that fits is shown whole, as compact JSON without dots.
  EXPECT_EQ(engine::DescribeJson(nlohmann::json::parse(R"({"a": [1, "two"], "b": null})")), R"({"a":[1,"two"],"b":null})");
}

}  // namespace
}  // namespace data_test
