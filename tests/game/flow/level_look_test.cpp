// A level's look: spawned, a level sets the scene's render settings (what the renderer draws with)
// to its palette and colours its sand, and the next level's look replaces it whole; a bad palette
// is refused naming the file, the object and the field.

#include "game/flow/level_look.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/data/instantiate.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/diver/player_movement.h"
#include "game/sea/ocean_disabler.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// The renderer's environment holds every colour and reach of the look.
void ExpectDrawnWith(const LevelLook& look) {
  const engine::Environment e = engine::RenderSystem::Get().CurrentEnvironment();
  EXPECT_EQ(e.fogColor, look.sky);
  EXPECT_EQ(e.skyColor, look.skyLight);
  EXPECT_EQ(e.sunColor, look.sunColor);
  EXPECT_EQ(e.fogStart, look.fogStart);
  EXPECT_EQ(e.fogEnd, look.fogEnd);
  EXPECT_EQ(e.underwaterColor, look.water);
  EXPECT_EQ(e.underwaterFogStart, look.waterFogStart);
  EXPECT_EQ(e.underwaterFogEnd, look.waterFogEnd);
  const OceanDisabler* fader = look.GetScene().FindObjectOfType<OceanDisabler>(true);
  ASSERT_TRUE(fader && fader->oceanSprite.Get()) << "the scene's sea surface";
  const engine::Color sea = fader->oceanSprite->color;
  EXPECT_EQ(engine::Color(sea.r, sea.g, sea.b, look.surface.a), look.surface);
  EXPECT_EQ(fader->oceanSprite->waveHeight, look.waveHeight);
  EXPECT_EQ(fader->oceanSprite->waveLength, look.waveLength);
  EXPECT_EQ(fader->oceanSprite->waveSpeed, look.waveSpeed);
  EXPECT_EQ(fader->oceanSprite->waveShade, look.waveShade);
  EXPECT_EQ(fader->oceanSprite->waveCells, look.waveCells);
  ASSERT_FALSE(look.seaBed.empty());
  for (const auto& bed : look.seaBed) {
    ASSERT_NE(bed.Get(), nullptr);
    EXPECT_EQ(bed->color, look.sand);
  }
}

// The level test scene: its handler spawns one of three hand-made levels, each with a look of its own.
TEST(LevelLook, EachSpawnedLevelBringsItsLookAndTheNextReplacesIt) {
  testing_support::Harness h;
  engine::AssetLibrary library{testing_support::SourcePath("assets"), "assets"};
  engine::LoadScene(library, "scenes/level_test.json");
  h.Step();
  GameManager& gm = *GameManager::instance.Get();
  LevelHandler& handler = *gm.levelHandler;
  std::vector<engine::Color> skies;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "level " << round + 1 << " of the run, template " << handler.lastLevelIndex);
    ASSERT_NE(handler.CurrentLevel(), nullptr);
    const LevelLook* look = handler.CurrentLevel()->GetComponent<LevelLook>();
    ASSERT_NE(look, nullptr);
    ExpectDrawnWith(*look);
    skies.push_back(look->sky);
    // The end of the level, as the end screen leaves it: the next template is spawned.
    gm.PlayerScript()->ResetAnimator();
    gm.OnBetweenLevels.Raise();
    h.Step();
  }
  // Three templates in a row never repeat one, and their skies differ: each look really replaced the last.
  EXPECT_NE(skies[0], skies[1]);
  EXPECT_NE(skies[1], skies[2]);

  // A storm's rough sea, then a level that says nothing of its waves: the sea is calm again.
  LevelLook& storm = h.Make("Storm", nullptr, engine::Vec3(0.0f)).AddComponent<LevelLook>();
  storm.waveHeight = 0.9f;
  storm.waveLength = 14.0f;
  storm.waveSpeed = 5.0f;
  storm.waveShade = 0.5f;
  storm.waveCells = 60;
  storm.Apply();
  const engine::SpriteRenderer& sea = *h.Scene().FindObjectOfType<OceanDisabler>(true)->oceanSprite;
  EXPECT_EQ(sea.waveHeight, 0.9f);
  EXPECT_EQ(sea.waveLength, 14.0f);
  gm.PlayerScript()->ResetAnimator();
  gm.OnBetweenLevels.Raise();
  h.Step();
  const LevelLook* calm = handler.CurrentLevel()->GetComponent<LevelLook>();
  ASSERT_NE(calm, nullptr);
  ExpectDrawnWith(*calm);
  EXPECT_LT(sea.waveHeight, 0.5f) << "the calm level's sea";
}

// A level file with a look, checked as `keltrona check` does.
class LevelLookChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("keltrona_look_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "levels");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::vector<std::string> Check(const std::string& fields) {
    std::ofstream(root / "levels/cove.json") << R"({"name": "Cove", "components": [{"type": "LevelLook")" + fields + R"(}],
      "children": [{"name": "Bed", "components": [{"type": "MeshFilter", "mesh": {"shape": "plane", "size": [4, 0, 4]}},
                                                  {"type": "MeshRenderer"}]}]})";
    engine::AssetLibrary library(root, "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  fs::path root;
};

TEST_F(LevelLookChecks, NamesTheFileTheObjectAndTheFieldOfABadPalette) {
  struct Case {
    const char* what;
    std::string fields;
    std::string field;  // the field the error names; empty: the file is fine
  };
  const Case cases[] = {
      {"a good look", R"(, "sky": [0.3, 0.33, 0.37], "sand": [0.5, 0.5, 0.47], "seaBed": ["/Cove/Bed"])", ""},
      {"a sky channel above 1", R"(, "sky": [1.5, 0.8, 0.9])", "LevelLook.sky"},
      {"a negative sand channel", R"(, "sand": [0.9, -0.1, 0.5])", "LevelLook.sand"},
      {"a water alpha above 1", R"(, "water": [0.1, 0.3, 0.4, 2])", "LevelLook.water"},
      {"haze that ends before it starts", R"(, "fogStart": 90, "fogEnd": 60)", "LevelLook.fogStart"},
      {"water haze that ends before it starts", R"(, "waterFogStart": 30, "waterFogEnd": 20)", "LevelLook.waterFogStart"},
      {"a sea bed that is not a mesh", R"(, "seaBed": ["/Cove"])", "LevelLook.seaBed"},
      {"a rough sea", R"(, "waveHeight": 0.9, "waveLength": 14, "waveSpeed": 5, "waveShade": 0.5)", ""},
      {"waves below the rest", R"(, "waveHeight": -0.2)", "LevelLook.waveHeight"},
      {"waves with no length", R"(, "waveLength": 0)", "LevelLook.waveLength"},
      {"a crest more than white", R"(, "waveShade": 1.5)", "LevelLook.waveShade"},
      {"a surface of no cells", R"(, "waveCells": 0)", "LevelLook.waveCells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = Check(c.fields);
    if (c.field.empty()) {
      EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("data/levels/cove.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/Cove"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
  }
}

}  // namespace
