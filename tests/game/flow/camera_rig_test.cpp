// GameManager's camera rig on the real camera_rig.json: which cameras each operation switches, the
// follow offsets the zones move, the underwater lock, the bubbles and the trace of the live camera.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "game/flow/game_manager.h"
#include "game/flow/lock_camera_settings.h"
#include "game/flow/particle_manager.h"
#include "game/services/trace.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/support/expect_vec.h"
#include "tests/support/game_rig.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;
using testing_support::ExpectVec;

// Active flags of diver-follow, underwater, shop and level-end, in that order.
using Actives = std::array<bool, 4>;

// The members are built in the order they are declared, so the temporary data folder exists before
// the harness, and both exist before gm's initializer makes the manager. Moving gm above the other
// two would create the manager before there is a folder or a harness for it.
class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() : gm(testing_support::MakeGameManager()) {}

  std::array<engine::SceneObject*, 4> Cameras() const {
    return {gm.playerFollowCam.Get(), gm.underwaterFollowcam.Get(), gm.shopCam.Get(), gm.levelEndCam.Get()};
  }
  // Reads the flags in the order of Cameras(), the same order SetActives writes them and the
  // tables below list them. Changing that order in one place means changing every expected row.
  Actives ActiveNow() const {
    Actives a{};
    for (size_t i = 0; i < 4; ++i) a[i] = Cameras()[i]->ActiveSelf();
    return a;
  }
  void SetActives(Actives a) {
    for (size_t i = 0; i < 4; ++i) Cameras()[i]->SetActive(a[i]);
  }
  // Gives "none" when the brain has no live camera, so a comparison fails with a readable name
  // instead of following a null pointer.
  std::string LiveName() const {
    const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
    return live ? live->Owner().Name() : "none";
  }
  engine::ParticleSystem& Bubbles() const { return *ParticleManager::instance->waterBoblesEffect; }
  engine::FollowBody& Underwater() const { return *gm.UnderwaterTransposer(); }
  engine::FollowBody& Follow() const { return *gm.PlayerFollowTransposer(); }
  LockCameraSettings& Lock() const { return *gm.virtualCameraLockSettings; }

  save_testing::TempDataDir dir;
  testing_support::Harness h;
  GameManager& gm;
};

TEST_F(CameraRigTest, TheRigStartsOnTheDiverFollowCameraWithItsPartsFound) {
  EXPECT_EQ(ActiveNow(), (Actives{true, false, false, false}));
  h.Step();
  EXPECT_EQ(LiveName(), "Player Follow Cam");
  EXPECT_EQ(gm.PlayerFollowTransposer(), gm.playerFollowCam->GetComponent<engine::FollowBody>());
  EXPECT_EQ(gm.UnderwaterTransposer(), gm.underwaterFollowcam->GetComponent<engine::FollowBody>());
  // This is the underwater offset of the rig asset; the reset tests expect to come back to exactly
  // this value.
  ExpectVec(Underwater().followOffset, Vec3(10, -1, 0));
  EXPECT_FALSE(Bubbles().IsPlaying());
}

// Each row runs twice, once from all flags off and once from all on. For SwitchCamToUnderWater
// with effect {0, 1, -1, -1} the expected flags are {off, on, off, off} from all off and {off, on,
// on, on} from all on, which shows that the shop and level-end cameras are not touched.
TEST_F(CameraRigTest, EachOperationSwitchesTheCamerasOfItsRowAndLeavesTheOthers) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*operation)(GameManager&);
    // Per camera: 1 on, 0 off, -1 left as it was.
    std::array<int, 4> effect;
    const char* live;
  };
  const Row rows[] = {
      {"SwitchCamToUnderWater", [](GameManager& g) { g.SwitchCamToUnderWater(); }, {0, 1, -1, -1}, "Underwater Cam"},
      {"SwitchCamToPlayer", [](GameManager& g) { g.SwitchCamToPlayer(); }, {1, 0, -1, -1}, "Player Follow Cam"},
      {"ShopToGameCam", [](GameManager& g) { g.ShopToGameCam(); }, {1, 0, 0, 0}, "Player Follow Cam"},
      {"ResetCameras", [](GameManager& g) { g.ResetCameras(); }, {1, 0, 0, 0}, "Player Follow Cam"},
      {"SetLevelCompleteCamera", [](GameManager& g) { g.SetLevelCompleteCamera(); }, {0, 0, 0, 1}, "Level End Cam"},
      {"SetShopCam", [](GameManager& g) { g.SetShopCam(); }, {0, 0, 1, 0}, "Shop Cam"},
  };
  // From every camera off and from every camera on, so "left as it was" shows both ways.
  for (const Row& row : rows) {
    for (bool start : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (start ? " from all on" : " from all off"));
      SetActives({start, start, start, start});
      h.Step();
      row.operation(gm);
      Actives expected{};
      // A negative effect passes the starting flag through; otherwise the camera is expected on
      // only for an effect of 1.
      for (size_t i = 0; i < 4; ++i) expected[i] = row.effect[i] < 0 ? start : row.effect[i] == 1;
      EXPECT_EQ(ActiveNow(), expected);
      // Switching on a camera that is on already changes nothing, so only from all off is the
      // camera of the row sure to be live.
      if (!start) {
        EXPECT_EQ(LiveName(), row.live) << "the camera switched on last is live";
      }
    }
  }
}

// The switches add up. The offset goes from y = -1 to 0 after the first switch and to 1 after the
// second, and ResetCameras brings it back to -1 and zeroes camOffsetValue, so a later switch adds
// nothing left over.
TEST_F(CameraRigTest, UnderwaterSwitchesAddTheOffsetAndTheResetRestoresIt) {
  gm.camOffsetValue = Vec3(0, 1, 0);
  gm.SwitchCamToUnderWater();
  gm.SwitchCamToUnderWater();
  ExpectVec(Underwater().followOffset, Vec3(10, 1, 0));
  gm.ResetCameras();
  ExpectVec(Underwater().followOffset, Vec3(10, -1, 0));
  ExpectVec(gm.camOffsetValue, Vec3(0));
}

// Unlike the underwater offset, this one is never restored: each SwitchCamToPlayer adds its 2, so
// y stands 2 above the start after the first level and 4 above it after the second.
TEST_F(CameraRigTest, TheDiverFollowOffsetGrowsForGoodAcrossLevels) {
  const Vec3 start = Follow().followOffset;
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    // A zero offset keeps the underwater switch from adding anything, so the growth measured below
    // comes from SwitchCamToPlayer alone.
    gm.camOffsetValue = Vec3(0);
    gm.SwitchCamToUnderWater();
    gm.camOffsetValue = Vec3(0, 2, 0);  // a zone that takes the camera back with its own offset
    gm.SwitchCamToPlayer();
    ExpectVec(Follow().followOffset, start + Vec3(0, 2.0f * static_cast<float>(level), 0));
    gm.OnLevelComplete.Raise();
    gm.OnBetweenLevels.Raise();  // the reset leaves the diver-follow offset alone
    ExpectVec(Follow().followOffset, start + Vec3(0, 2.0f * static_cast<float>(level), 0));
    ExpectVec(gm.camOffsetValue, Vec3(0));
  }
}

// Failing and completing a level both lead to the level-end camera, and the raise between levels
// leads back to the diver. Only completing also raises the counter.
TEST_F(CameraRigTest, TheLevelEventsSwitchToTheLevelEndCameraAndBack) {
  h.Step();
  gm.OnLevelFail.Raise();
  h.Step();
  EXPECT_EQ(LiveName(), "Level End Cam");
  gm.OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(LiveName(), "Player Follow Cam");
  const int counter = gm.LevelCounter();
  gm.OnLevelComplete.Raise();
  EXPECT_EQ(LiveName(), "Level End Cam");
  EXPECT_EQ(gm.LevelCounter(), counter + 1) << "the camera switch comes first and lets the raise go on";
}

TEST_F(CameraRigTest, TheDefaultUnderwaterSettingLocksTheDepthAndTurnsTheCamera) {
  // X and Z are switched on first so that the checks below prove the default setting clears them,
  // not just that they started off.
  Lock().LockCamera_X = true;
  Lock().LockCamera_Z = true;
  gm.camOffsetValue = Vec3(0, 0.25f, 0);
  gm.SetDefaultUnderwaterCameraSettings();
  EXPECT_FALSE(Lock().LockCamera_X);
  EXPECT_TRUE(Lock().LockCamera_Y);
  EXPECT_FALSE(Lock().LockCamera_Z);
  // The locked depth is the y of camOffsetValue plus 0.1, here 0.25 + 0.1.
  EXPECT_FLOAT_EQ(Lock().m_YPosition, 0.35f);
  // Rotations are compared by the angle between them, so rounding in their components does not
  // fail the test.
  EXPECT_LT(engine::Angle(gm.underwaterFollowcam->GetTransform().Rotation(), engine::Euler(10, -90, 0)), 0.01f);

  gm.SetUnderwaterCameraRot(Vec3(20, 45, 0));
  EXPECT_LT(engine::Angle(gm.underwaterFollowcam->GetTransform().Rotation(), engine::Euler(20, 45, 0)), 0.01f);
}

// Each direction has its own depth to compare with 0.5. Going under, the locked depth decides, so
// 0.45 plays and 0.5 does not; coming back, the height of the main camera decides. The limit
// itself never plays.
TEST_F(CameraRigTest, TheBubblesPlayWhenTheCameraCrossesTheSurface) {
  struct Case {
    const char* what;
    float camOffsetY;  // the default underwater setting locks the depth at this + 0.1
    bool bubbles;
  };
  for (const Case c : {Case{"locked at 0.1", 0.0f, true}, Case{"locked at 0.45", 0.35f, true},
                       Case{"locked at 0.5", 0.4f, false}, Case{"locked at 1.1", 1.0f, false}}) {
    SCOPED_TRACE(c.what);
    Bubbles().StopAndClear();
    Bubbles().Emit(5);  // left over from an earlier play: a new play clears them
    gm.camOffsetValue = Vec3(0, c.camOffsetY, 0);
    gm.SetDefaultUnderwaterCameraSettings();
    EXPECT_FALSE(Bubbles().IsPlaying()) << "the setting alone plays nothing";
    gm.SwitchCamToUnderWater();
    EXPECT_EQ(Bubbles().IsPlaying(), c.bubbles);
    // The particle count tells a new play from no play: a new play clears the five emitted above,
    // while without one they are all still there.
    EXPECT_EQ(Bubbles().ParticleCount(), c.bubbles ? 0 : 5);
  }

  // Back to the diver: the bubbles play when the main camera is below 0.5 at that moment.
  engine::Transform& main = gm.MainCam()->GetTransform();
  for (const float y : {0.49f, 0.5f, 3.0f, -2.0f}) {
    SCOPED_TRACE(y);
    Bubbles().StopAndClear();
    // No frame runs between placing the camera and the switch, so the rig has no chance to move it
    // away from the height under test.
    main.SetPosition(Vec3(0, y, 0));
    gm.SwitchCamToPlayer();
    EXPECT_EQ(Bubbles().IsPlaying(), y < 0.5f);
  }
}

TEST_F(CameraRigTest, TheLockActsAfterTheBodyStageOnlyAndNotAtAllWithItsFlagsOff) {
  engine::CameraState before;
  before.rawPosition = Vec3(1, 2, 3);
  Lock().LockCamera_X = Lock().LockCamera_Y = Lock().LockCamera_Z = false;
  // The value 9 differs from each coordinate of the start position, so a lock that acted with its
  // flag off would show on whichever axis it touched.
  Lock().m_XPosition = Lock().m_YPosition = Lock().m_ZPosition = 9.0f;
  for (auto stage : {engine::CameraStage::Body, engine::CameraStage::Aim, engine::CameraStage::Noise,
                     engine::CameraStage::Finalize}) {
    engine::CameraState s = before;
    Lock().PostStage(stage, s, 0.1f);
    ExpectVec(s.rawPosition, before.rawPosition);
  }
  Lock().LockCamera_Y = true;
  Lock().LockCamera_Z = true;
  for (auto stage : {engine::CameraStage::Aim, engine::CameraStage::Noise, engine::CameraStage::Finalize}) {
    engine::CameraState s = before;
    Lock().PostStage(stage, s, 0.1f);
    ExpectVec(s.rawPosition, before.rawPosition);
  }
  engine::CameraState s = before;
  // Only the flagged axes are replaced: X keeps its 1, while Y and Z take the locked 9.
  Lock().PostStage(engine::CameraStage::Body, s, 0.1f);
  ExpectVec(s.rawPosition, Vec3(1, 9, 9));

  // On the live underwater camera: the diver deep down, the camera held at the locked depth.
  engine::SceneObject& diver = h.Make("Diver", nullptr, Vec3(0, -4, 20));
  gm.virtualTargetGroup->members.clear();
  // The diver becomes the only target, so the followed point is its position and nothing else in
  // the group can pull it.
  gm.virtualTargetGroup->AddMember(diver.GetTransform(), 1.0f, 0.0f);
  Lock().LockCamera_Z = false;
  Lock().m_YPosition = -0.5f;
  gm.SwitchCamToUnderWater();
  // The frames give the camera time to settle. Following alone would put it at the diver plus (10,
  // -1, 0), which is (10, -5, 20); the Y lock holds it at -0.5 while X and Z still follow.
  h.Step(120);
  ExpectVec(gm.MainCam()->GetTransform().Position(), Vec3(10, -0.5f, 20), 1e-3f);
}

TEST_F(CameraRigTest, EveryChangeOfLiveCameraGoesToTheTrace) {
  game::ScopedTraceCapture trace;
  h.Step();
  gm.SetShopCam();
  h.Step();
  gm.SwitchCamToUnderWater();
  gm.ShopToGameCam();  // back where it was within the frame: no change to tell
  // The frame ends on the diver-follow camera, so the trace gets that name after the shop camera,
  // and no entry for the underwater camera that was on in between.
  h.Step();
  gm.ShopToGameCam();
  gm.SwitchCamToUnderWater();
  // The second frame brings no change and must add no further entry.
  h.Step(2);
  std::vector<std::string> lives;
  for (const auto& e : game::Trace::Events("camera")) lives.push_back(e.at("live").get<std::string>());
  EXPECT_EQ(lives, (std::vector<std::string>{"Player Follow Cam", "Shop Cam", "Player Follow Cam", "Underwater Cam"}));
}

TEST(CameraRigCreation, AFollowCameraWithoutAFollowComponentIsAnErrorNamingIt) {
  save_testing::TempDataDir dir;
  testing_support::Harness h;
  engine::SceneObject& rig = testing_support::MakeCameraRig();
  engine::SceneObject& underwater = rig.GetTransform().Find("Underwater Cam")->Owner();
  h.Scene().Destroy(*underwater.GetComponent<engine::FollowBody>());
  // A destroyed component goes at the end of the frame, so this step must run before the manager
  // is made, or it would still find the FollowBody.
  h.Step();
  GameManager& gm = testing_support::MakeGameManager("GameManager", &rig);
  EXPECT_TRUE(engine::LogContains("/Camera Rig/Underwater Cam (underwaterFollowcam) has no FollowBody"));
  EXPECT_FALSE(gm.UnderwaterTransposer());
  // Creation only logs the problem and leaves the transposer empty; the error is thrown when an
  // operation needs it.
  EXPECT_THROW(gm.SwitchCamToUnderWater(), std::runtime_error);
}

TEST(CameraRigCreation, AnUnsetCameraIsNamedWhenAnOperationNeedsIt) {
  save_testing::TempDataDir dir;
  testing_support::Harness h;
  // The manager is added bare, without the helper that supplies the camera rig, so its camera
  // fields stay unset.
  GameManager& gm = h.Make("GameManager").AddComponent<GameManager>();
  try {
    // The error names the underwater camera although the shop camera was asked for, because the
    // operation also switches the others off. The catch is there to read the message, which
    // EXPECT_THROW would not show.
    gm.SetShopCam();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("underwaterFollowcam is not set"), std::string::npos) << e.what();
  }
}

}  // namespace
