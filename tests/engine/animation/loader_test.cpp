/*
 * Loads controllers, clips and curves through the asset library, both from text written to a
 * scratch folder and from the game's own asset folder. Good files are checked for names resolved
 * to indices and references resolved to assets, and one is then played on a real animator. Bad
 * files are checked for the file, place and wording of the first problem in the DataError. A file
 * has to be written before the library is asked for it, and the scratch folder has to outlive the
 * loads from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/animation/animator.h"
#include "engine/animation/animation_curve.h"
#include "engine/animation/animator_controller.h"
#include "engine/data/asset_library.h"
#include "engine/data/registry.h"
#include "tests/support/harness.h"

using engine::AnimationClip;
using engine::AnimatorController;
using engine::AssetLibrary;
using engine::DataError;

namespace {

// A scratch asset folder with a few files in it.
class ScratchAssets {
 public:
  // The process id keeps test programs running side by side out of each other's folder. Within one
  // process the path is the same each time, so keep one instance alive at a time: a second would
  // empty the folder of the first.
  ScratchAssets() : root_(std::filesystem::temp_directory_path() / ("keltrona-anim-" + std::to_string(::getpid()))) {
    // Clears what a run that ended early, under the same process id, may have left.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "animation");
    Write("animation/wave.clip.json", R"({"length": 1, "loop": true,
      "bones": [{"bone": "Arm", "rotation": [{"time": 0, "euler": [0, 0, 0]}, {"time": 1, "euler": [0, 0, 90]}],
                 "position": [{"time": 0.5, "value": [0, 1, 0]}]}]})");
  }
  ~ScratchAssets() { std::filesystem::remove_all(root_); }

  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight away. An existing file is replaced. The folder in `name` must exist already,
  // and only "animation" is created above.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The problems of loading one file, as "where: message" lines.
std::vector<engine::DataProblem> Problems(const std::filesystem::path& root, const std::string& name) {
  // A new library for each call, so nothing loaded earlier can answer in place of the file. The
  // second argument is the prefix of file names in problems, which is why the tests expect
  // "assets/..." and not the scratch path.
  AssetLibrary library(root, "assets");
  try {
    library.LoadAny(name);
  } catch (const DataError& e) {
    return e.Problems();
  }
  // The file loaded cleanly. Callers assert that the list is not empty before they look at its
  // first entry.
  return {};
}

// Covers the three parameter types, a default state that is not the first, an exit time together
// with conditions, an any-state transition and a weighted second layer.
const char* kGood = R"({
  "parameters": [{"name": "Go", "type": "bool", "default": true}, {"name": "Pose", "type": "int", "default": 2},
                 {"name": "Reset", "type": "trigger"}],
  "layers": [{"name": "Base", "defaultState": "Wave",
              "states": [{"name": "Rest"},
                         {"name": "Wave", "clip": "animation/wave.clip.json", "speed": 2,
                          "transitions": [{"to": "Rest", "exitTime": 0.5, "duration": 0.1,
                                           "conditions": [{"parameter": "Go", "is": false}, {"parameter": "Pose", "less": 1}]}]}],
              "anyState": [{"to": "Rest", "conditions": [{"parameter": "Reset"}], "canTransitionToSelf": false}]},
             {"name": "Arm", "weight": 0.25, "states": [{"name": "Aim"}]}]})";

}  // namespace

TEST(AnimationFiles, ControllerAndClipLoadWithEverythingResolved) {
  ScratchAssets assets;
  assets.Write("animation/good.controller.json", kGood);
  AssetLibrary library(assets.Root(), "assets");
  auto controller = library.Load<AnimatorController>("animation/good.controller.json");
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->parameters.size(), 3u);
  // Defaults are stored as numbers whatever the type, so true becomes 1.
  EXPECT_EQ(controller->parameters[0].defaultValue, 1);
  EXPECT_EQ(controller->parameters[1].defaultValue, 2);
  EXPECT_EQ(controller->parameters[2].type, engine::ParameterType::Trigger);
  ASSERT_EQ(controller->layers.size(), 2u);
  const engine::AnimatorLayer& base = controller->layers[0];
  // Names become indices on loading: Wave is the second state, so 1, and the "Rest" its transition
  // leads to becomes 0 below.
  EXPECT_EQ(base.defaultState, 1);
  const engine::AnimatorState& wave = base.states[1];
  EXPECT_EQ(wave.speed, 2.0f);
  ASSERT_TRUE(wave.clip);
  EXPECT_TRUE(wave.clip->loop);
  ASSERT_EQ(wave.clip->tracks.size(), 1u);
  EXPECT_EQ(wave.clip->tracks[0].rotations.size(), 2u);
  EXPECT_EQ(wave.clip->tracks[0].positions[0].value, engine::Vec3(0, 1, 0));
  ASSERT_EQ(wave.transitions.size(), 1u);
  const engine::AnimatorTransition& t = wave.transitions[0];
  EXPECT_EQ(t.to, 0);
  // The file has no flag for this; giving "exitTime" is what turns it on.
  EXPECT_TRUE(t.hasExitTime);
  EXPECT_EQ(t.exitTime, 0.5f);
  ASSERT_EQ(t.conditions.size(), 2u);
  // "is": false turns into the mode IfNot, and "less": 1 into the mode Less with threshold 1.
  EXPECT_EQ(t.conditions[0].mode, engine::ConditionMode::IfNot);
  EXPECT_EQ(t.conditions[1].mode, engine::ConditionMode::Less);
  EXPECT_EQ(t.conditions[1].threshold, 1);
  EXPECT_FALSE(base.anyStateTransitions[0].canTransitionToSelf);
  EXPECT_EQ(controller->layers[1].defaultWeight, 0.25f);
  EXPECT_TRUE(controller->Problem().empty());

  // And it plays: a registered Animator field holds it.
  testing_support::Harness h;
  engine::SceneObject& root = h.Make("Diver");
  engine::SceneObject& arm = h.Make("Arm", &root);
  auto& animator = root.AddComponent<engine::Animator>();
  animator.controller = controller;
  // The exit time of 0.5 is reached about here, but the transition cannot fire: Go defaults to
  // true and Pose to 2, so both of its conditions are false and Wave goes on playing.
  h.Step(15);  // a quarter second at speed 2: half the clip
  EXPECT_NEAR(engine::EulerAngles(arm.GetTransform().LocalRotation()).z, 45.0f, 1.0f);
  // The clip's one position key, at 0.5, holds for the whole clip.
  EXPECT_EQ(arm.GetTransform().LocalPosition(), engine::Vec3(0, 1, 0));
  ASSERT_NE(engine::ComponentRegistry::Find("Animator"), nullptr);
  EXPECT_NE(engine::ComponentRegistry::Find("Animator")->FindField("controller"), nullptr);
}

TEST(AnimationFiles, MistakesAreNamedByFileAndPlace) {
  struct Case {
    const char* what;
    std::string text;
    const char* where;
    const char* fragment;
  };
  // Puts the broken state after a sound Idle, which is why the places below start with
  // layers[0].states[1]. There is one parameter of each type, so a case can misuse whichever it
  // needs.
  auto withState = [](const std::string& state) {
    return R"({"parameters": [{"name": "Go", "type": "bool"}, {"name": "N", "type": "int"}, {"name": "T", "type": "trigger"}],
               "layers": [{"name": "Base", "states": [{"name": "Idle"}, )" + state + "]}]}";
  };
  // Apart from the mistake it is named for, each text should be valid: only the first problem is
  // compared, so a second mistake could be reported ahead of the intended one. An empty place
  // means the file as a whole.
  const Case cases[] = {
      {"unknown state in a transition", withState(R"({"name": "Run", "transitions": [{"to": "Fly", "conditions": [{"parameter": "T"}]}]})"),
       "layers[0].states[1].transitions[0].to", "unknown state \"Fly\""},
      {"unknown parameter", withState(R"({"name": "Run", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Fast"}]}]})"),
       "layers[0].states[1].transitions[0].conditions[0].parameter", "unknown parameter \"Fast\""},
      {"bool tested like an int", withState(R"({"name": "Run", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Go", "equals": 1}]}]})"),
       "layers[0].states[1].transitions[0].conditions[0]", "tested with \"is\""},
      {"int tested twice", withState(R"({"name": "Run", "transitions": [{"to": "Idle", "conditions": [{"parameter": "N", "less": 1, "greater": 3}]}]})"),
       "layers[0].states[1].transitions[0].conditions[0]", "one of"},
      {"transition that would always fire", withState(R"({"name": "Run", "transitions": [{"to": "Idle"}]})"),
       "layers[0].states[1].transitions[0]", "needs a condition or an exit time"},
      {"state named twice", withState(R"({"name": "Idle"})"), "layers[0].states[1].name", "declared twice"},
      {"missing clip", withState(R"({"name": "Run", "clip": "animation/none.clip.json"})"), "layers[0].states[1].clip", "missing asset file"},
      {"unknown default state", R"({"layers": [{"name": "Base", "defaultState": "Sleep", "states": [{"name": "Idle"}]}]})",
       "layers[0].defaultState", "unknown state \"Sleep\""},
      {"unknown parameter type", R"({"parameters": [{"name": "F", "type": "float"}], "layers": [{"name": "B", "states": [{"name": "I"}]}]})",
       "parameters[0].type", "unknown parameter type"},
      {"typo in a member", R"({"layers": [{"name": "B", "states": [{"name": "I", "speeed": 2}]}]})", "layers[0].states[0].speeed",
       "unknown member"},
      {"no layers", R"({"parameters": []})", "", "\"layers\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case and removed at the end of the loop body, before the next one uses
    // the same path.
    ScratchAssets assets;
    assets.Write("animation/bad.controller.json", c.text);
    const auto problems = Problems(assets.Root(), "animation/bad.controller.json");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "assets/animation/bad.controller.json");
    EXPECT_EQ(problems[0].where, c.where);
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
  }
}

TEST(AnimationFiles, ClipKeyTimesMustRiseWithinTheClip) {
  struct Case {
    const char* text;
    const char* where;
    const char* fragment;
  };
  // An equal time counts as not rising, just as in curves. A key at 1.5 lies outside a clip of
  // length 1, and a bone may have one track only. Rotation keys take "euler" where position keys
  // take "value", so the wrong one is an unknown member.
  const Case cases[] = {
      {R"({"length": 1, "bones": [{"bone": "A", "rotation": [{"time": 0.5, "euler": [0, 0, 0]}, {"time": 0.5, "euler": [0, 0, 1]}]}]})",
       "bones[0].rotation[1].time", "must rise"},
      {R"({"length": 1, "bones": [{"bone": "A", "position": [{"time": 1.5, "value": [0, 0, 0]}]}]})", "bones[0].position[0].time",
       "outside the clip"},
      {R"({"length": 0, "bones": []})", "length", "above 0"},
      {R"({"length": 1, "bones": [{"bone": "A"}, {"bone": "A"}]})", "bones[1].bone", "has a track already"},
      {R"({"length": 1, "bones": [{"bone": "A", "rotation": [{"time": 0, "value": [0, 0, 0]}]}]})", "bones[0].rotation[0].value",
       "unknown member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchAssets assets;
    assets.Write("animation/bad.clip.json", c.text);
    const auto problems = Problems(assets.Root(), "animation/bad.clip.json");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "assets/animation/bad.clip.json");
    EXPECT_EQ(problems[0].where, c.where);
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
  }
}

// Runs on the real assets from the source tree, so renaming a parameter or state in those files
// fails here.
TEST(AnimationFiles, TheGamesControllersLoadAndOfferWhatTheGameAsksFor) {
  AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  // Whatever lies in the folder is loaded, clips and controllers alike, so a new file that the
  // library cannot load fails the test as well.
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::SourcePath("assets/animation"))) {
    const std::string name = "animation/" + entry.path().filename().string();
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(library.LoadAny(name));
  }
  auto diver = library.Load<AnimatorController>("animation/diver.controller.json");
  for (const char* p : {"GameStarted", "Jumping", "OnAir", "JumpIndex", "ShootingIndex", "LandingDone", "Dance", "Fail", "Reset"}) {
    // The lookup gives an index, so 0 is a valid find and a negative result means the name is
    // missing.
    EXPECT_GE(diver->FindParameter(p), 0) << p;
  }
  EXPECT_GE(diver->layers.size(), 2u);
  EXPECT_GE(library.Load<AnimatorController>("animation/shark.controller.json")->FindParameter("Bite"), 0);
  EXPECT_GE(library.Load<AnimatorController>("animation/basket.controller.json")->FindState(0, "Collected"), 0);
}

TEST(AnimationFiles, CurveFilesAndInlineCurvesShareOneReader) {
  ScratchAssets assets;
  assets.Write("animation/ease.curve.json", R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]})");
  AssetLibrary library(assets.Root(), "assets");
  auto curve = library.Load<engine::AnimationCurve>("animation/ease.curve.json");
  // With flat tangents at both ends the curve is symmetric about its middle, so halfway gives half
  // the rise.
  EXPECT_NEAR(curve->Evaluate(0.5f), 0.5f, 1e-6f);
  assets.Write("animation/broken.curve.json", R"({"keys": [[1, 0], [0, 1]]})");
  // Problems opens a library of its own, so the curve loaded above plays no part.
  const auto problems = Problems(assets.Root(), "animation/broken.curve.json");
  ASSERT_FALSE(problems.empty());
  // The file itself is the curve, so the place starts at "keys" with no component or field in
  // front, unlike an inline curve.
  EXPECT_EQ(problems[0].where, "keys[1].time");
}
