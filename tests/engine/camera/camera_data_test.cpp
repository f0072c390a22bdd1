// The camera components in files: their fields load, mistakes are named with file, object and
// field, and `keltrona check` refuses what cannot work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/camera/follow_body.h"
#include "engine/camera/look_at_aim.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/data/data_error.h"
#include "engine/data/instantiate.h"
#include "tests/support/expect_vec.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// Gives each test an empty temporary folder as its asset root. A test writes a prefab with Write,
// usually built by Rig, and then either compares the complaints from Check or instantiates the
// prefab and reads the components.
class CameraFiles : public ::testing::Test {
 protected:
  CameraFiles() {
    // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer. If it
    // fails the constructor throws before root is set, and as the destructor does not run for a
    // half-built fixture, nothing is removed.
    std::string pattern = (fs::temp_directory_path() / "keltrona-camera-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = pattern;
  }
  ~CameraFiles() override {
    // The overload taking an error_code reports a failure instead of throwing it; an exception
    // leaving a destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void Write(const std::string& name, const std::string& text) {
    // Creates the "prefabs" folder on the first call and accepts it on later ones. Writing to a
    // name again replaces the old text, and the temporary stream closes at the end of its
    // statement, so the text is on disk before Check reads it.
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
  // A new library per call keeps a file rewritten under the same name apart from what an earlier
  // library loaded. The label "data" is what the lines begin with, so the expected texts do not
  // depend on the random folder name.
  std::vector<std::string> Check() {
    engine::AssetLibrary library(root, "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  // A rig of one camera following a diver, with the camera's own fields and components spliced in.
  static std::string Rig(const std::string& cameraFields, const std::string& moreComponents = "") {
    // Both arguments are pasted in behind an existing element, so a non-empty one has to begin
    // with a comma; an empty one leaves valid JSON. The FollowBody is always there, which is why a
    // rig without a "follow" field is refused.
    return R"({"name": "Rig", "children": [
      {"name": "Diver", "transform": {"position": [1, 2, 3]}},
      {"name": "Group", "components": [{"type": "TargetGroup", "members": [{"target": "../Diver", "weight": 2, "radius": 0.5}]}]},
      {"name": "Cam", "components": [
        {"type": "VirtualCamera")" + cameraFields + R"(},
        {"type": "FollowBody", "followOffset": [0, 3, -6], "damping": [0.5, 0.8, 0.35]})" + moreComponents + R"(]}]})";
  }

  testing_support::Harness h;
  fs::path root;
};

TEST_F(CameraFiles, FieldsLoadAndReferencesBindToTheInstance) {
  // The references here are paths from the prefab's root, while the group inside Rig names its
  // member by a relative path, "../Diver". Both forms have to resolve.
  Write("prefabs/rig.json", Rig(R"(, "follow": "/Rig/Diver", "lookAt": "/Rig/Group", "blendTime": 0.75,
      "lens": {"fieldOfView": 50, "nearClipPlane": 0.2, "farClipPlane": 300})",
                                R"(, {"type": "LookAtAim", "targetOffset": [0, 1, 0], "damping": 0.3})"));
  // Comparing with an empty list rather than asking for its size prints the complaints themselves
  // when the check fails.
  EXPECT_EQ(Check(), std::vector<std::string>{});
  engine::AssetLibrary library(root, "data");
  engine::SceneObject& rig = engine::Instantiate(library.Load<engine::Prefab>("prefabs/rig.json"));
  engine::SceneObject& cam = rig.GetTransform().Find("Cam")->Owner();
  const auto* camera = cam.GetComponent<engine::VirtualCamera>();
  ASSERT_NE(camera, nullptr);
  // Comparing pointers, not names, proves that the reference leads to the Diver of this very
  // instance.
  EXPECT_EQ(camera->follow.Get(), rig.GetTransform().Find("Diver"));
  EXPECT_EQ(camera->lookAt.Get(), rig.GetTransform().Find("Group"));
  EXPECT_FLOAT_EQ(camera->blendTime, 0.75f);
  EXPECT_FLOAT_EQ(camera->lens.fieldOfView, 50.0f);
  EXPECT_FLOAT_EQ(camera->lens.nearClipPlane, 0.2f);
  EXPECT_FLOAT_EQ(camera->lens.farClipPlane, 300.0f);
  const auto* body = cam.GetComponent<engine::FollowBody>();
  testing_support::ExpectVec(body->followOffset, Vec3(0, 3, -6));
  testing_support::ExpectVec(body->damping, Vec3(0.5f, 0.8f, 0.35f));
  EXPECT_FLOAT_EQ(cam.GetComponent<engine::LookAtAim>()->damping, 0.3f);
  const auto* group = rig.GetTransform().Find("Group")->Owner().GetComponent<engine::TargetGroup>();
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0].target.Get(), rig.GetTransform().Find("Diver"));
  EXPECT_FLOAT_EQ(group->members[0].weight, 2.0f);
  EXPECT_FLOAT_EQ(group->members[0].radius, 0.5f);
  // The centre of a single member is its position whatever its weight: 2 * (1, 2, 3) / 2. Getting
  // it shows that the loaded reference is usable, without a frame having run.
  testing_support::ExpectVec(group->Position(), Vec3(1, 2, 3));
}

TEST_F(CameraFiles, CheckRefusesWhatCannotWorkNamingFileObjectAndField) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  };
  // Each case except the first and the last sets "follow", because otherwise the complaint about
  // the FollowBody would join the one under test. The whole list is compared, so an extra line
  // fails a case as much as a missing one; the lens breaks two rules and has to yield both lines.
  const Case cases[] = {
      {"a follow body without a target", Rig(""),
       {"data/prefabs/rig.json: /Rig/Cam VirtualCamera.follow: a camera with a FollowBody needs a follow target"}},
      {"a negative blend time", Rig(R"(, "follow": "../Diver", "blendTime": -0.5)"),
       {"data/prefabs/rig.json: /Rig/Cam VirtualCamera.blendTime: cannot be negative (0 cuts), got -0.500000"}},
      {"an aim without a look-at target", Rig(R"(, "follow": "../Diver")", R"(, {"type": "LookAtAim"})"),
       {"data/prefabs/rig.json: /Rig/Cam VirtualCamera.lookAt: a camera with a LookAtAim needs a look-at target"}},
      {"a lens that cannot project", Rig(R"(, "follow": "../Diver", "lens": {"fieldOfView": 0, "nearClipPlane": 5, "farClipPlane": 1})"),
       {"data/prefabs/rig.json: /Rig/Cam VirtualCamera.lens: the field of view lies between 0 and 180 degrees",
        "data/prefabs/rig.json: /Rig/Cam VirtualCamera.lens: needs 0 < nearClipPlane < farClipPlane"}},
      {"a follow body on an object with no camera",
       R"({"name": "Rig", "children": [{"name": "Lonely", "components": [{"type": "FollowBody"}]}]})",
       {"data/prefabs/rig.json: /Rig/Lonely FollowBody: works only beside a VirtualCamera on the same object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one file name, so the check sees just the current case and the expected path
    // stays the same.
    Write("prefabs/rig.json", c.file);
    EXPECT_EQ(Check(), c.lines);
  }
}

TEST_F(CameraFiles, BadMembersAndLensesAreNamedWhereTheyAre) {
  // The target "." is the object itself, which keeps the references valid and leaves the weight
  // and the unknown names as the mistakes. There is no FollowBody or LookAtAim, so the camera may
  // go without targets.
  Write("prefabs/rig.json", R"({"name": "Rig", "components": [
      {"type": "TargetGroup", "members": [{"target": ".", "weight": -1}, {"target": ".", "size": 2}]},
      {"type": "VirtualCamera", "lens": {"fov": 50}}]})");
  const std::vector<std::string> lines = Check();
  // One check reports all three mistakes, in the order they stand in the file. An unknown name is
  // added to the path, as in members[1].size, while a bad weight is reported at the member.
  const std::vector<std::string> expected{
      R"(data/prefabs/rig.json: /Rig TargetGroup.members[0]: a member's weight cannot be negative)",
      R"(data/prefabs/rig.json: /Rig TargetGroup.members[1].size: a member has only "target", "weight" and "radius")",
      R"(data/prefabs/rig.json: /Rig VirtualCamera.lens.fov: a lens has only "fieldOfView", "nearClipPlane" and "farClipPlane")"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
