// keltrona map: the picture of a small fixture level is written at the size its layout gives, each
// zone's box shows its role's colour where the zone lies in both views, the first shot window follows
// the zones in path order, a bird's flight is drawn where the bird flies; bad input is named with its exit code.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/level_map.h"
#include "engine/core/transform.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string err;
};

class MapCommand : public ::testing::Test {
 protected:
  MapCommand() {
    dir = fs::temp_directory_path() / ("keltrona-map-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~MapCommand() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // keltrona map ARGUMENTS, run from the source tree.
  Result Run(const std::string& arguments) const {
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string command = "cd '" + testing_support::SourcePath("") + "' && '" + std::string(KELTRONA_APP_PATH) + "' map " + arguments +
                                " >/dev/null 2>'" + errFile + "'";
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  }

  testing_support::Harness h;
  fs::path dir;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::array<float, 3> At(engine::Vec2 p) const {
    const size_t k = (static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4;
    return {rgba[k] / 255.0f, rgba[k + 1] / 255.0f, rgba[k + 2] / 255.0f};
  }
};

Picture Load(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

// The colour the pixel leans towards from the plain background: the one of `colours` whose direction
// from the background it follows most closely.
size_t Leaning(const std::array<float, 3>& pixel, const std::array<float, 3>& background, const std::vector<engine::Color>& colours) {
  size_t best = colours.size();
  float bestCos = -2.0f;
  const engine::Vec3 d(pixel[0] - background[0], pixel[1] - background[1], pixel[2] - background[2]);
  if (glm::length(d) < 0.02f) return colours.size();  // not changed at all
  for (size_t i = 0; i < colours.size(); ++i) {
    const engine::Vec3 e(colours[i].r - background[0], colours[i].g - background[1], colours[i].b - background[2]);
    const float c = glm::dot(glm::normalize(d), glm::normalize(e));
    if (c > bestCos) {
      bestCos = c;
      best = i;
    }
  }
  return best;
}

app::LevelMap Fixture() {
  engine::AssetLibrary library(testing_support::SourcePath("tests/data"), "tests/data");
  return app::ReadLevelMap(library, "levels/map_small.json");
}

TEST(LevelMap, ReadsTheZonesInPathOrderAndTheFirstShotWindow) {
  testing_support::Harness h;
  const app::LevelMap map = Fixture();
  ASSERT_EQ(map.zones.size(), 5u);
  // File order: End, HuntOver, Hunt, Look, Aside; the path enters Hunt at 12 (4 on the quay, 5 down
  // to z 4, 3 more to the box's face at z 7), Look at 20, HuntOver at 26 and End at 34.
  const std::vector<std::pair<app::ZoneRole, float>> want = {
      {app::ZoneRole::End, 34}, {app::ZoneRole::HuntEnd, 26}, {app::ZoneRole::HuntStart, 12}, {app::ZoneRole::Camera, 20}, {app::ZoneRole::Turn, -1}};
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(map.zones[i].name);
    EXPECT_EQ(map.zones[i].index, static_cast<int>(i));
    EXPECT_EQ(map.zones[i].role, want[i].first);
    EXPECT_NEAR(map.zones[i].entry, want[i].second, 0.1f);
  }
  EXPECT_NEAR(map.shotStart, 12.0f, 0.1f);
  EXPECT_NEAR(map.shotEnd, 26.0f, 0.1f) << "closed by the zone next on the path, not the first in the file";
  ASSERT_EQ(map.timeScales.size(), 3u);
  EXPECT_NEAR(map.timeScales[1].first, 12.0f, 0.1f);
  EXPECT_FLOAT_EQ(map.timeScales[1].second, 0.4f);
  EXPECT_NEAR(map.timeScales[2].first, 26.0f, 0.1f);
  ASSERT_EQ(map.life.size(), 1u);
  EXPECT_EQ(map.life[0].zone, 2) << "the fish waits for Hunt";
  EXPECT_EQ(map.life[0].path.size(), 2u);
}

app::LevelMap BirdFixture() {
  engine::AssetLibrary library(testing_support::SourcePath("tests/data"), "tests/data");
  return app::ReadLevelMap(library, "levels/map_birds.json");
}

// How far a point is from a broken line.
float OffLine(const engine::Vec3& p, const std::vector<engine::Vec3>& line) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::Vec3 a = line[i], d = line[i + 1] - a;
    const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-9f), 0.0f, 1.0f);
    best = std::min(best, glm::length(a + d * t - p));
  }
  return best;
}

// The flight the map draws for each bird (waiting on the water, on a perch above its flight height,
// in the air with no height of its own) is the one the bird flies when it is let go: every frame of
// it on the drawn line, from the wait spot to the line's end.
TEST(LevelMap, DrawsEachBirdsFlightWhereTheBirdFlies) {
  testing_support::Harness h;
  const app::LevelMap map = BirdFixture();
  engine::AssetLibrary library(testing_support::SourcePath("tests/data"), "tests/data");
  engine::SceneObject& level = engine::Instantiate(library.Load<engine::Prefab>("levels/map_birds.json"));
  int birds = 0;
  for (const app::MapLife& l : map.life) {
    if (l.kind != app::LifeKind::Bird) continue;
    ++birds;
    SCOPED_TRACE(l.name);
    const engine::Transform* bird = level.GetTransform().Find("SeaLife/" + l.name);
    ASSERT_NE(bird, nullptr);
    ASSERT_GE(l.path.size(), 2u);
    EXPECT_EQ(l.path.front(), l.position) << "the flight starts where it waits";
    EXPECT_EQ(l.position, bird->Position());
  }
  EXPECT_EQ(birds, 3);
  // None has a zone, so each takes off by itself; a long way is flown in 15 seconds by all of them.
  float worst = 0.0f;
  std::string worstName;
  for (int frame = 0; frame < 900; ++frame) {
    h.Step();
    for (const app::MapLife& l : map.life) {
      if (l.kind != app::LifeKind::Bird) continue;
      const float off = OffLine(level.GetTransform().Find("SeaLife/" + l.name)->Position(), l.path);
      if (off > worst) worst = off, worstName = l.name;
    }
  }
  EXPECT_LT(worst, 0.01f) << worstName << " left its drawn flight";
  for (const app::MapLife& l : map.life) {
    if (l.kind != app::LifeKind::Bird) continue;
    EXPECT_LT(glm::length(level.GetTransform().Find("SeaLife/" + l.name)->Position() - l.path.back()), 0.01f)
        << l.name << " ends its flight where the drawn one ends";
  }
}

TEST_F(MapCommand, TheZonesShowTheirColoursWhereTheyLie) {
  const std::string out = (dir / "small.png").string();
  const Result r = Run("tests/data/levels/map_small.json --width 1300 --out '" + out + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture picture = Load(out);
  const app::LevelMap map = Fixture();
  const app::MapLayout layout = app::LayOut(map, 1300);
  ASSERT_FALSE(picture.rgba.empty()) << "no PNG at " << out;
  EXPECT_EQ(picture.width, 1300);
  EXPECT_EQ(picture.height, layout.height);

  std::vector<engine::Color> roles;
  for (int i = 0; i <= static_cast<int>(app::ZoneRole::Other); ++i) roles.push_back(app::ZoneRoleColor(static_cast<app::ZoneRole>(i)));
  // The backgrounds: sand from above in a corner of the view, sea from the side near its bottom.
  const std::array<float, 3> sand = picture.At(layout.top(layout.lo.z + 0.5f, layout.lo.x + 0.5f));
  const std::array<float, 3> sea = picture.At(layout.side(layout.lo.z + 0.5f, layout.lo.y + 0.5f));
  for (const app::MapZone& z : map.zones) {
    SCOPED_TRACE(z.name);
    // A quarter of the way into the box, clear of the path through its middle and its label above.
    const float u = (z.lo.z + z.hi.z) * 0.5f;
    EXPECT_EQ(Leaning(picture.At(layout.top(u, z.lo.x + (z.hi.x - z.lo.x) * 0.25f)), sand, roles), static_cast<size_t>(z.role)) << "from above";
    EXPECT_EQ(Leaning(picture.At(layout.side(u, z.lo.y + (z.hi.y - z.lo.y) * 0.25f)), sea, roles), static_cast<size_t>(z.role)) << "from the side";
  }
  // The shot window's band beside the path from the side: between the camera switch (z 15 to 17) and
  // the hunt's end (z 21 to 23) it is there, past the end it is not.
  const std::vector<engine::Color> yellow = {engine::Color(1.0f, 0.8f, 0.0f), engine::Color(0.0f, 0.0f, 0.6f)};
  EXPECT_EQ(Leaning(picture.At(layout.side(19.0f, -2.0f) + engine::Vec2(0, 6)), sea, yellow), 0u) << "in the window";
  EXPECT_EQ(Leaning(picture.At(layout.side(26.0f, -2.0f) + engine::Vec2(0, 6)), sea, yellow), yellow.size()) << "after it";
}

TEST_F(MapCommand, ManyFilesGoIntoAFolderByTheirNames) {
  const Result r = Run("tests/data/levels/map_small.json assets/levels/first_catch.json --out-dir '" + (dir / "maps").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"map_small.png", "first_catch.png"}) {
    const Picture p = Load((dir / "maps" / name).string());
    EXPECT_EQ(p.width, 1600) << name;
    EXPECT_GT(p.height, 400) << name;
  }
}

TEST_F(MapCommand, BadInputIsNamedWithItsExitCode) {
  std::ofstream(dir / "broken.json") << "{\"name\": \"B\", \"children\": [";
  fs::create_directories(dir / "levels");
  std::ofstream(dir / "levels/unbaked.json") << R"({"name": "U", "components": [{"type": "Level"}], "children": [{"name": "Path", "components": [{"type": "PathMaster"}]}]})";
  std::ofstream(dir / "levels/plain.json") << R"({"name": "Plain", "children": [{"name": "Rock"}]})";
  const std::string d = dir.string();
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"", 64, "usage: keltrona map"},
      {"tests/data/levels/map_small.json --frobnicate", 64, "unknown option or missing value: --frobnicate"},
      {"tests/data/levels/map_small.json --width 90", 64, "--width must be 1200 to 8000"},
      {"tests/data/levels/map_small.json --width wide", 64, "--width needs a whole number of pixels, not 'wide'"},
      {"tests/data/levels/map_small.json assets/levels/level1.json --out x.png", 64, "--out names one picture, but 2 files were given"},
      {"tests/data/levels/no_such.json", 1, "tests/data/levels/no_such.json is not a file"},
      {"'" + d + "/broken.json' --out-dir '" + d + "'", 1, "broken.json"},
      {"'" + d + "/levels/plain.json' --assets '" + d + "' --out-dir '" + d + "'", 1, "plain.json: not a level (no root has a Level component)"},
      {"'" + d + "/levels/unbaked.json' --assets '" + d + "' --out-dir '" + d + "'", 1, "unbaked.json: the level has no baked path"},
      {"tests/data/levels/map_small.json --out /nonexistent-folder/map.png", 1, "cannot write the picture /nonexistent-folder/map.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
