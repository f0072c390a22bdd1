// `keltrona check` on what a level leaves for the next: a level that reaches its end zone with the
// sea surface faded, or with its switches back to the diver camera leaving an offset, is refused
// with the zone and field named. The game's own levels pass (the whole-asset check test).

#include <ostream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "tests/game/diver/level_files.h"

namespace {

std::vector<std::string> CheckOne(const std::string& fixture) {
  level_testing::LevelFiles files;
  files.Copy("tests/data/levels/" + fixture, "levels/" + fixture);
  engine::AssetLibrary library(files.Root(), "data");
  std::vector<std::string> lines;
  for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
  return lines;
}

struct Case {
  const char* fixture;
  std::vector<std::string> lines;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class CarryOverChecks : public testing::TestWithParam<Case> {};

TEST_P(CarryOverChecks, NameTheZoneThatLeavesTheNextLevelChanged) { EXPECT_EQ(CheckOne(GetParam().fixture), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CarryOverChecks,
    testing::Values(
        // The fade-in listed before the end zone lies past it on the path, and another lies off it:
        // neither counts, the path's order does.
        Case{"ends_faded.json",
             {"data/levels/ends_faded.json: /ends_faded/Zones/Splash MoveModifier.showOcean: fades the sea surface out and no "
              "zone after it fades it back in before the end zone /ends_faded/Zones/EndZone; the opacity carries over to "
              "the next level's menu"}},
        // An underwater switch's offset is the underwater camera's, which the rig resets; the two
        // switches back to the diver leave (0, 1, 0).
        Case{"leaves_offset.json",
             {"data/levels/leaves_offset.json: /leaves_offset/Zones/Surface MoveModifier.offsetValue: the switches back to "
              "the diver camera up to the end zone /leaves_offset/Zones/EndZone leave its follow offset moved by (0, 1, 0), "
              "which carries over to the next level; a switch before the end zone must take it back"}},
        // A level that ends with the surface shown and its offsets taken back passes.
        Case{"end_two_fish.json", {}}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name = info.param.fixture;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
