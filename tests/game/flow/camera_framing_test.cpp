// The camera rig on the real game scene through whole levels: from the start button to the end
// zone, on the quay, in the jump and through the swim, the diver stays well inside the portrait
// picture of whichever camera is live. One test per template of the game scene's list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/instantiate.h"
#include "engine/render/camera.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/game_scene_fixture.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;

struct Framing {
  int frames = 0;        // frames with a live camera until the level ended
  int outside = 0;       // frames whose diver was not well inside the picture
  std::string firstOut;  // what the first of those looked like
  std::string cameras;   // the live cameras in the order they came
};

// Where the diver's hips are on the main camera's viewport: x and y in 0..1, z the distance.
Vec3 DiverOnScreen(const PlayerMovement& diver) {
  const engine::Transform& root = diver.GetTransform();
  const engine::Transform* hips = root.Find("Hips");
  return engine::Camera::Main()->WorldToViewportPoint(hips ? hips->Position() : root.Position());
}

Framing PlayLevel(int level) {
  save_testing::TempDataDir dir;
  game_scene_test::GameScene game;
  GameManager& gm = game.Game();
  LevelHandler& handler = *gm.levelHandler;
  handler.lastLevelIndex = level;
  engine::Instantiate(handler.Levels[static_cast<size_t>(level)], handler.levelTester.Get(), Vec3(0.0f),
                      engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  bool ended = false;
  gm.OnLevelComplete.Append(&gm, [&ended] { ended = true; });
  gm.OnLevelFail.Append(&gm, [&ended] { ended = true; });
  game.Seconds(0.5f);
  EXPECT_TRUE(game.Press("StartButton"));
  Framing f;
  const engine::VirtualCamera* last = nullptr;
  for (int frame = 0; frame < 60 * 90 && !ended; ++frame) {
    game.h.Step();
    const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
    if (!live) continue;
    if (live != last) f.cameras += (f.cameras.empty() ? "" : " > ") + live->Owner().Name();
    last = live;
    ++f.frames;
    const Vec3 p = DiverOnScreen(*gm.PlayerScript());
    // Well inside: a margin of a tenth of the picture on every side, in front of the camera and
    // not so far that the diver is a speck.
    const bool inside = p.x > 0.1f && p.x < 0.9f && p.y > 0.1f && p.y < 0.9f && p.z > 1.0f && p.z < 16.0f;
    if (!inside) {
      if (f.outside == 0) {
        char text[200];
        std::snprintf(text, sizeof text, "frame %d, %s: viewport (%.2f, %.2f) at %.1f", frame, live->Owner().Name().c_str(),
                      p.x, p.y, p.z);
        f.firstOut = text;
      }
      ++f.outside;
    }
  }
  EXPECT_TRUE(ended) << "level " << level << " did not reach its end";
  return f;
}

// The templates of the game scene's list, counted from the scene file.
int GameLevelCount() {
  std::ifstream in(testing_support::SourcePath("assets/scenes/game.json"));
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::function<int(const nlohmann::json&)> count = [&](const nlohmann::json& node) -> int {
    if (node.is_array()) {
      for (const auto& child : node) {
        if (const int n = count(child)) return n;
      }
      return 0;
    }
    if (!node.is_object()) return 0;
    if (const auto components = node.find("components"); components != node.end()) {
      for (const auto& c : *components) {
        if (c.value("type", "") == "LevelHandler") return static_cast<int>(c["Levels"].size());
      }
    }
    const auto children = node.find("children");
    return children != node.end() ? count(*children) : 0;
  };
  return count(scene);
}

class CameraFraming : public testing::TestWithParam<int> {};

TEST_P(CameraFraming, TheDiverStaysInThePictureThroughTheWholeLevel) {
  const int level = GetParam();
  const Framing f = PlayLevel(level);
  EXPECT_NE(f.cameras.find("Underwater Cam"), std::string::npos) << f.cameras;
  EXPECT_GT(f.frames, 600);
  EXPECT_EQ(f.outside, 0) << f.outside << " of " << f.frames << " frames; first at " << f.firstOut << "; cameras "
                          << f.cameras;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, CameraFraming, testing::Range(0, GameLevelCount()),
                         [](const testing::TestParamInfo<int>& info) { return "template_" + std::to_string(info.param); });

}  // namespace
