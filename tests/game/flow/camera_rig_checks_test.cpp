// `keltrona check` on a game scene's camera rig: the manager's cameras, group and lock must be set
// and fit for what the rig does with them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// Each case writes a small game scene into a temporary asset folder beside a copy of the real
// camera rig prefab, runs the asset checks over that folder and compares the reported lines with
// the expected ones. The constructor makes the folder and copies the prefab once per test.
// CheckScene then overwrites the same scene file for each case, so only the manager's fields
// differ between runs.
class CameraRigChecks : public ::testing::Test {
 protected:
  CameraRigChecks() {
    std::string pattern = (fs::temp_directory_path() / "keltrona-rig-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the string must be writable, and root is taken from it
    // only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = pattern;
    fs::create_directories(root / "prefabs");
    fs::copy_file(testing_support::SourcePath("assets/prefabs/camera_rig.json"), root / "prefabs/camera_rig.json");
  }
  ~CameraRigChecks() override {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test run.
    fs::remove_all(root, ignored);
  }
  // A game scene holding the rig and a manager with these fields.
  std::vector<std::string> CheckScene(const std::string& fields) {
    fs::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library reads it.
    std::ofstream(root / "scenes/game.json") << R"([
      {"prefab": "prefabs/camera_rig.json"},
      {"name": "Managers", "components": [{"type": "GameManager")" + fields + R"(}]}])";
    // The "data" label, not the temporary path, leads the reported lines, which keeps the expected
    // text the same on every run.
    engine::AssetLibrary library(root, "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }

  testing_support::Harness h;
  fs::path root;
};

// Each fragment starts with a comma because it continues the manager's JSON object right after its
// type.
const std::string kShop = R"(, "shopCam": "/Camera Rig/Shop Cam")";
const std::string kRest = R"(, "playerFollowCam": "/Camera Rig/Player Follow Cam", "levelEndCam": "/Camera Rig/Level End Cam",
  "virtualTargetGroup": "/Camera Rig/Target Group")";
const std::string kUnderwater = R"(, "underwaterFollowcam": "/Camera Rig/Underwater Cam")";
const std::string kLock = R"(, "virtualCameraLockSettings": "/Camera Rig/Underwater Cam")";

TEST_F(CameraRigChecks, NamesEveryPartThatIsMissingOrCannotWork) {
  struct Case {
    const char* what;
    std::string fields;
    std::vector<std::string> lines;
  };
  const std::string at = "data/scenes/game.json: /Managers ";
  // One wrong reference can yield several lines: Default Target as the underwater camera gives
  // four, two for absent components, one for the active cameras and one for the lock.
  const Case cases[] = {
      {"the rig as the game scene sets it", kShop + kRest + kUnderwater + kLock, {}},
      {"no shop camera", kRest + kUnderwater + kLock, {at + "GameManager.shopCam: is not set"}},
      {"the shop camera as the underwater one", R"(, "underwaterFollowcam": "/Camera Rig/Shop Cam")" + kShop + kRest +
                                                     R"(, "virtualCameraLockSettings": "/Camera Rig/Underwater Cam")",
       {at + "GameManager.virtualCameraLockSettings: is not on the underwater camera"}},
      {"a camera that is not a camera", R"(, "underwaterFollowcam": "/Camera Rig/Default Target")" + kShop + kRest + kLock,
       {at + "GameManager.underwaterFollowcam: /Camera Rig/Default Target has no VirtualCamera",
        at + "GameManager.underwaterFollowcam: /Camera Rig/Default Target has no FollowBody",
        at + "GameManager: more than one of its four cameras starts active",
        at + "GameManager.virtualCameraLockSettings: is not on the underwater camera"}},
      {"no group and no lock", kShop + R"(, "playerFollowCam": "/Camera Rig/Player Follow Cam", "levelEndCam": "/Camera Rig/Level End Cam")" + kUnderwater,
       {at + "GameManager.virtualTargetGroup: is not set", at + "GameManager.virtualCameraLockSettings: is not set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Vector equality also compares order and count, so an extra line fails a case, and the empty
    // list demands no findings at all.
    EXPECT_EQ(CheckScene(c.fields), c.lines);
  }
}

}  // namespace
