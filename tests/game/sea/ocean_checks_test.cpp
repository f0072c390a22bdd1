// `keltrona check` on the sea surface: in a scene that plays levels, a surface that starts fainter
// than a fade-in brings it back is refused, with the sprite and field named; the game's scenes pass
// (the whole-asset check test).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/game/diver/level_files.h"

namespace {

class OceanChecks : public ::testing::Test {
 protected:
  OceanChecks() {
    files.Copy("tests/data/levels/end_zero.json", "levels/end_zero.json");
    files.Copy("tests/data/ocean/faint_surface.json", "scenes/sea.json");
    scene = nlohmann::json::parse(files.Read("scenes/sea.json"));
  }
  std::vector<std::string> Check() {
    files.Write("scenes/sea.json", scene.dump(2));
    engine::AssetLibrary library(files.Root(), "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  nlohmann::json& Alpha() { return scene[2]["components"][0]["color"][3]; }

  level_testing::LevelFiles files;
  nlohmann::json scene;
};

TEST_F(OceanChecks, ASurfaceThatStartsFainterThanAFadeInLeavesItIsNamed) {
  EXPECT_EQ(Check(), std::vector<std::string>{"data/scenes/sea.json: /Surface SpriteRenderer.color: the sea surface starts at "
                                              "opacity 0.8, but a fade-in brings it back at 1: start it at 1 (its colour's "
                                              "fourth value)"});
  Alpha() = 1;
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(OceanChecks, AScenePlayingNoLevelsMayShowAFaintSurface) {
  scene.erase(0);
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

}  // namespace
