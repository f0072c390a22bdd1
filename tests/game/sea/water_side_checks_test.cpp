// `keltrona check` holds what lives under water below the surface at 0 and what lives above it over
// it: fish, gems, their swim paths and sharks under, birds over, and scenery by its WaterSide mark.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/data/instantiate.h"
#include "engine/data/prefab.h"
#include "engine/render/mesh_filter.h"
#include "game/sea/water_side.h"
#include "tests/app/level_list.h"
#include "tests/game/diver/level_files.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace {

// The check's lines about the surface; the bare catchables here would fail the catch rules too.
std::vector<std::string> SurfaceLines(const std::filesystem::path& root) {
  engine::AssetLibrary library(root, "data");
  std::vector<std::string> lines;
  for (const auto& p : engine::CheckAssets(library))
    if (p.Line().find("sea surface at 0") != std::string::npos) lines.push_back(p.Line());
  return lines;
}

class WaterSideChecks : public ::testing::Test {
 protected:
  std::vector<std::string> CheckLines() { return SurfaceLines(files.Root()); }
  // A file with a Level root (or none) holding these children.
  void WriteLevel(const std::string& children, bool level = true) {
    files.Write("levels/sea.json", std::string(R"({"name": "L", )") + (level ? R"("components": [{"type": "Level"}], )" : "") +
                                       R"("children": [)" + children + "]}");
  }

  testing_support::Harness h;
  level_testing::LevelFiles files;
};

TEST_F(WaterSideChecks, TheFixtureFiles) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"good", {}},
      {"fish_above",
       {"data/levels/fish_above.json: /FishAbove/Fish Fish: lies at height 0.50, not under the sea surface at 0; fish live under water",
        "data/levels/fish_above.json: /FishAbove/Fish Fish.path: point 1 (0.00, 0.00, 12.00) is not under the sea surface at 0; fish swim "
        "under water"}},
      {"palm_below",
       {"data/levels/palm_below.json: /PalmBelow/Palm WaterSide.underwater: marked above water, but it reaches down to height -1.00, "
        "below the sea surface at 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    level_testing::LevelFiles one;
    one.Copy(std::string("tests/data/levels/water_side/") + c.file + ".json", std::string("levels/") + c.file + ".json");
    EXPECT_EQ(SurfaceLines(one.Root()), c.lines);
  }
}

TEST_F(WaterSideChecks, EachKindOnTheWrongSideIsNamed) {
  struct Case {
    const char* what;
    std::string children;
    std::vector<std::string> lines;
  };
  const std::string box = R"({"type": "MeshFilter", "mesh": {"shape": "box", "size": [1, 2, 1]}})";
  const std::vector<Case> cases = {
      {"a gem on the surface", R"({"name": "G", "components": [{"type": "Diamond"}]})",
       {"data/levels/sea.json: /L/G Diamond: lies at height 0.00, not under the sea surface at 0; gems live under water"}},
      {"a gem's path out of the water", R"({"name": "G", "transform": {"position": [0, -2, 0]}, "components": [{"type": "Diamond", "path": [[0, -1, 0], [0, 0.3, 1]]}]})",
       {"data/levels/sea.json: /L/G Diamond.path: point 1 (0.00, 0.30, 1.00) is not under the sea surface at 0; gems swim under water"}},
      {"a shark above", R"({"name": "S", "transform": {"position": [0, 2, 0]}, "components": [{"type": "Shark"}]})",
       {"data/levels/sea.json: /L/S Shark: lies at height 2.00, not under the sea surface at 0; sharks swim under water"}},
      {"a bird under", R"({"name": "B", "transform": {"position": [0, -0.1, 0]}, "components": [{"type": "Bird"}]})",
       {"data/levels/sea.json: /L/B Bird: sits at height -0.10, not above the sea surface at 0; birds fly above water"}},
      {"kelp reaching out", R"({"name": "K", "transform": {"position": [0, -0.5, 0]}, "components": [)" + box + R"(, {"type": "WaterSide"}]})",
       {"data/levels/sea.json: /L/K WaterSide.underwater: marked under water, but it reaches height 0.50, above the sea surface at 0"}},
      {"a mark without a mesh goes by its place", R"({"name": "K", "transform": {"position": [0, 0.2, 0]}, "components": [{"type": "WaterSide"}]})",
       {"data/levels/sea.json: /L/K WaterSide.underwater: marked under water, but it reaches height 0.20, above the sea surface at 0"}},
      {"a moved parent moves the child", R"({"name": "P", "transform": {"position": [0, 5, 0]}, "children": [{"name": "F", "transform": {"position": [0, -4, 0]}, "components": [{"type": "Fish"}]}]})",
       {"data/levels/sea.json: /L/P/F Fish: lies at height 1.00, not under the sea surface at 0; fish live under water"}},
      {"a gem a bird carries flies with it",
       R"({"name": "B", "transform": {"position": [0, 3, 0]}, "components": [{"type": "Bird"}], "children": [{"name": "H", "children": [{"name": "G", "components": [{"type": "Diamond"}]}]}]})",
       {}},
      {"kelp just under and a palm on the surface", R"({"name": "K", "transform": {"position": [0, -1, 0]}, "components": [)" + box +
                                                       R"(, {"type": "WaterSide"}]}, {"name": "P", "transform": {"position": [0, 1, 0]}, "components": [)" +
                                                       box + R"(, {"type": "WaterSide", "underwater": false}]})",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLevel(c.children);
    EXPECT_EQ(CheckLines(), c.lines);
  }
}

TEST_F(WaterSideChecks, APrefabOfSeaLifeIsNotHeldToTheSurfaceUntilALevelPlacesIt) {
  WriteLevel(R"({"name": "F", "components": [{"type": "Fish"}]}, {"name": "B", "components": [{"type": "Bird"}]})", false);
  EXPECT_EQ(CheckLines(), std::vector<std::string>{});
}

// Every prop of every level template that lies wholly on one side of the surface carries its mark,
// so the check holds it there: a prop left unmarked could be moved across with nothing said. (What
// stands across the surface, a quay or a rock breaking it, needs none.)
class MarkedScenery : public testing::TestWithParam<level_list::Template> {};

TEST_P(MarkedScenery, EveryPropWhollyOnOneSideOfTheSurfaceIsMarked) {
  testing_support::Harness h;
  engine::AssetLibrary library{testing_support::SourcePath("assets"), "assets"};
  const auto roots = engine::BuildDormant(*library.Load<engine::Prefab>(GetParam().file), h.Scene());
  ASSERT_EQ(roots.size(), 1u);
  engine::Transform* scenery = roots[0]->GetTransform().Find("Scenery");
  ASSERT_NE(scenery, nullptr) << GetParam().file;
  int props = 0;
  for (size_t i = 0; i < scenery->ChildCount(); ++i) {
    engine::SceneObject& prop = scenery->GetChild(i).Owner();
    float lo = 1e9f, hi = -1e9f;
    for (engine::MeshFilter* filter : prop.GetComponentsInChildren<engine::MeshFilter>(true)) {
      const engine::Mesh* mesh = filter->TryGetMesh();
      if (!mesh || mesh->vertices.empty()) continue;
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                 (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
        const float y = filter->GetTransform().TransformPoint(local).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
    }
    if (lo > hi) continue;  // no mesh
    ++props;
    const WaterSide* mark = prop.GetComponent<WaterSide>();
    if (hi < WaterSide::kSurfaceY) {
      EXPECT_TRUE(mark && mark->underwater) << GetParam().file << ": " << prop.Path() << " lies under water, unmarked";
    } else if (lo > WaterSide::kSurfaceY) {
      EXPECT_TRUE(mark && !mark->underwater) << GetParam().file << ": " << prop.Path() << " stands above water, unmarked";
    }
  }
  EXPECT_GT(props, 0) << GetParam().file << " has no scenery";
}

INSTANTIATE_TEST_SUITE_P(GameLevels, MarkedScenery, testing::ValuesIn(level_list::GameLevels()), testing_support::NamedByValue());

}  // namespace
