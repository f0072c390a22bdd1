// `keltrona check` on the hat shop, the level-end screens and the ad placements: the real assets pass,
// and a scene with each rule broken is told what and where.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// Tests edit a private copy of the asset tree. The constructor copies the assets and parses the
// game scene, a test changes the parsed tree in place, and Check writes it back and runs the
// checks on the copy, so the source assets are only read.
class ShopChecks : public ::testing::Test {
 protected:
  ShopChecks() {
    std::string pattern = (fs::temp_directory_path() / "keltrona-shopcheck-XXXXXX").string();
    // mkdtemp writes the real folder name over the trailing XXXXXX in the string's own buffer, so
    // pattern names the folder only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = pattern;
    fs::copy(testing_support::SourcePath("assets"), root, fs::copy_options::recursive);
    std::ifstream in(root / "scenes/game.json");
    scene = nlohmann::ordered_json::parse(in);
  }
  ~ShopChecks() override {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // Returns a reference into scene, so an edit through it is part of what the next Check writes.
  // Top-level objects are searched first, then their direct children, which is how AdManager under
  // Managers is found; anything deeper ends in the throw.
  nlohmann::ordered_json& Component(const std::string& object, const std::string& type) {
    for (auto& o : scene) {
      if (o.value("name", "") == object) {
        for (auto& c : o["components"]) {
          if (c["type"] == type) return c;
        }
      }
    }
    for (auto& o : scene) {
      if (!o.contains("children")) continue;
      for (auto& child : o["children"]) {
        if (child.value("name", "") == object) {
          for (auto& c : child["components"]) {
            if (c["type"] == type) return c;
          }
        }
      }
    }
    throw std::runtime_error("no " + type + " on " + object);
  }
  std::vector<std::string> Check() {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the library reads it.
    std::ofstream(root / "scenes/game.json") << scene.dump(1);
    engine::AssetLibrary library(root, "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  bool Reports(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::Harness h;
  fs::path root;
  nlohmann::ordered_json scene;
};

TEST_F(ShopChecks, TheGameScenePasses) { EXPECT_TRUE(Check().empty()); }

TEST_F(ShopChecks, FewerHatsThanButtonsAnEmptyAdUnitAndAFillRateOutOfRangeAreNamed) {
  auto& shop = Component("Canvas", "Shop");
  // Keeps hats 0 to 3, hence the 4 against 9 buttons in the expected line.
  shop["hats"].erase(shop["hats"].begin() + 4, shop["hats"].end());
  Component("AdManager", "AdManager")["_passLevelAdID"] = "";
  Component("AdManager", "AdManager")["testAdFillRate"] = 1.5;
  Component("Canvas", "UIManager").erase("unlockPanel");
  // One run after all four edits, so a broken rule that hid another would fail here.
  const std::vector<std::string> lines = Check();
  EXPECT_TRUE(Reports(lines, "/Canvas Shop.hats: lists 4 hats for 9 buttons")) << testing::PrintToString(lines);
  EXPECT_TRUE(Reports(lines, "/Managers/AdManager AdManager._passLevelAdID: needs an ad-unit identifier"));
  EXPECT_TRUE(Reports(lines, "AdManager.testAdFillRate: must lie in 0..1"));
  EXPECT_TRUE(Reports(lines, "UIManager.unlockPanel: is not set"));
}

}  // namespace
