// --camera NAME on the camera demo scene (the rig prefab over the demo sea): the named camera is
// live from the first frame, whether it was on or off in the file, and a wrong name says which
// cameras there are.

#include "app/camera_option.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/render/camera.h"
#include "tests/support/harness.h"

namespace {

// The camera demo scene, loaded fresh.
struct DemoScene {
  DemoScene() {
    engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
    engine::LoadScene(library, "scenes/camera_demo.json");
  }
  std::string LiveName() const {
    const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
    return live ? live->Owner().Name() : "none";
  }
  engine::VirtualCamera& Camera(const std::string& name) {
    return *h.Scene().Find("/Camera Rig/" + name)->GetComponent<engine::VirtualCamera>();
  }

  testing_support::Harness h;  // the engine the scene is loaded into
};

class CameraOption : public ::testing::Test, protected DemoScene {};

TEST(CameraOptionFirstFrame, TheNamedCameraIsLiveFromTheFirstFrame) {
  for (const char* name : {"Player Follow Cam", "Underwater Cam", "Shop Cam", "Level End Cam"}) {
    SCOPED_TRACE(name);
    DemoScene scene;  // a fresh scene each: the first live camera of a scene cuts
    app::MakeCameraLive(scene.h.Scene(), name);
    scene.h.Step();
    EXPECT_EQ(scene.LiveName(), name);
    // The main camera stands where the named camera put itself: a cut, not a blend from the file's pose.
    const engine::Transform& main = engine::Camera::Main()->GetTransform();
    EXPECT_LT(glm::distance(main.Position(), scene.Camera(name).State().rawPosition), 1e-4f);
    EXPECT_FALSE(engine::CameraBrain::Get().IsBlending());
  }
}

TEST_F(CameraOption, ACameraThatIsOnAlreadyGoesToTheTop) {
  app::MakeCameraLive(h.Scene(), "Shop Cam");
  app::MakeCameraLive(h.Scene(), "Player Follow Cam");  // on in the file, under the shop camera now
  h.Step();
  EXPECT_EQ(LiveName(), "Player Follow Cam");
  EXPECT_TRUE(Camera("Shop Cam").IsActiveAndEnabled()) << "the others are left as they are";
}

TEST_F(CameraOption, AWrongNameOrAnInactiveParentIsAnErrorNamingTheCameras) {
  try {
    app::MakeCameraLive(h.Scene(), "Drone Cam");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("'Drone Cam'"), std::string::npos) << what;
    for (const char* name : {"'Player Follow Cam'", "'Underwater Cam'", "'Shop Cam'", "'Level End Cam'"}) {
      EXPECT_NE(what.find(name), std::string::npos) << what;
    }
  }
  h.Scene().Find("/Camera Rig")->SetActive(false);
  try {
    app::MakeCameraLive(h.Scene(), "Shop Cam");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("/Camera Rig/Shop Cam"), std::string::npos) << e.what();
  }
}

}  // namespace
