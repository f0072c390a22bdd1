// Path pieces, the path master and the bake that writes their lists into a level file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/checks.h"
#include "engine/data/instantiate.h"
#include "game/diver/arc_maker.h"
#include "game/diver/path_bake.h"
#include "game/diver/path_base.h"
#include "game/diver/path_master.h"
#include "game/flow/game_manager.h"
#include "tests/game/diver/level_files.h"
#include "tests/support/expect_vec.h"
#include "tests/support/harness.h"

using engine::Vec3;

namespace {

class PathTest : public ::testing::Test {
 protected:
  // An arc object with its three children at the given world positions.
  ArcMaker& MakeArc(engine::SceneObject* parent, Vec3 start, Vec3 end, Vec3 top, const std::string& name = "Arc") {
    // Make places a child relative to its parent, so the three positions are also world positions
    // as long as the arc's parents stand at the origin. The children are added in the order start,
    // end, top.
    engine::SceneObject& arc = h.Make(name, parent);
    h.Make("Start", &arc, start);
    h.Make("End", &arc, end);
    h.Make("Top", &arc, top);
    return arc.AddComponent<ArcMaker>();
  }
  testing_support::Harness h;
};

TEST_F(PathTest, AnArcBakesFortyTwoPoints) {
  ArcMaker& arc = MakeArc(nullptr, Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 10, 0));
  arc.CalculateArcPoints();
  const std::vector<Vec3>& p = arc.calculatedPoints;
  ASSERT_EQ(p.size(), 42u);
  EXPECT_EQ(p.front(), Vec3(0, 0, 0));
  // Index 20 is halfway along the curve: a quarter of the start, half of the top and a quarter of
  // the end give (5, 5, 0). The arc therefore rises to half the height of its top child and does
  // not pass through it.
  EXPECT_NEAR(p[20].x, 5.0f, 1e-3f);
  EXPECT_NEAR(p[20].y, 5.0f, 1e-3f);
  EXPECT_EQ(p.back(), Vec3(10, 0, 0)) << "the last step is clamped onto the end";
  // The count of 42 is one start, forty steps and one clamped end. Point 40 lies within 1e-5 of
  // the end without being equal to it, so the last point is still needed to finish exactly on the
  // end.
  EXPECT_LT(glm::distance(p[40], p[41]), 1e-5f) << "the 40th step falls just short of the end";
  EXPECT_GT(glm::distance(p[40], p[41]), 0.0f);
  EXPECT_EQ(arc.startPos, Vec3(0, 0, 0));
  EXPECT_EQ(arc.endPos, Vec3(10, 0, 0));
  EXPECT_EQ(arc.topPos, Vec3(5, 10, 0));
  EXPECT_EQ(arc.GetPoints(), &arc.calculatedPoints) << "the list itself, not a copy";
}

TEST_F(PathTest, AnArcTakesWorldPositionsOfItsChildren) {
  engine::SceneObject& holder = h.Make("Holder", nullptr, Vec3(0, 0, 100));
  ArcMaker& arc = MakeArc(&holder, Vec3(0, 0, 0), Vec3(0, 0, 4), Vec3(0, 2, 2));
  arc.CalculateArcPoints();
  // The holder's z of 100 is added to the children's 0 and 4, which gives 100 and 104.
  EXPECT_EQ(arc.calculatedPoints.front(), Vec3(0, 0, 100));
  EXPECT_EQ(arc.calculatedPoints.back(), Vec3(0, 0, 104));
}

TEST_F(PathTest, PointArcPointGivesOnePlusFortyTwoPlusOne) {
  engine::SceneObject& path = h.Make("Path");
  h.Make("A", &path, Vec3(0, 1, -10)).AddComponent<PointMaker>();
  ArcMaker& arc = MakeArc(&path, Vec3(0, 1, 0), Vec3(0, -3, 10), Vec3(0, 4, 4));
  h.Make("B", &path, Vec3(0, -3, 30)).AddComponent<PointMaker>();
  PathMaster& master = path.AddComponent<PathMaster>();
  // The master collects the points an arc already holds and does not bake the arc itself, so this
  // call has to come before GetAllPathPoints. Index 0 is then A, 1 to 42 are the arc and 43 is B.
  arc.CalculateArcPoints();
  master.GetAllPathPoints();
  ASSERT_EQ(master.pathPoints.size(), 44u);
  EXPECT_EQ(master.pathPoints.front(), Vec3(0, 1, -10));
  EXPECT_EQ(master.pathPoints[1], Vec3(0, 1, 0));
  EXPECT_EQ(master.pathPoints[42], Vec3(0, -3, 10));
  EXPECT_EQ(master.pathPoints.back(), Vec3(0, -3, 30));

  // Clearing the arc without baking it again leaves its stretch out of the path.
  arc.ClearArcPoint();
  // The second call rebuilds the list and does not add to it: 2 points remain, not 44 + 2.
  master.GetAllPathPoints();
  EXPECT_EQ(master.pathPoints, (std::vector<Vec3>{Vec3(0, 1, -10), Vec3(0, -3, 30)}));
  master.ClearAllPathPoints();
  EXPECT_TRUE(master.pathPoints.empty());
}

// Mend: the bake is in world space wherever the level puts its path. A point piece stands for its
// world position, not its place under the master; an arc's points are its children's world ones.
TEST_F(PathTest, AMovedAndTurnedMasterBakesWorldPositions) {
  engine::SceneObject& level = h.Make("Level", nullptr, Vec3(0, -2, 100));
  engine::SceneObject& path = h.Make("Path", &level, Vec3(10, 0, 0));
  path.GetTransform().SetLocalEulerAngles(Vec3(0, 90, 0));  // the path's +z runs along the world's +x
  h.Make("A", &path, Vec3(0, 1, 5)).AddComponent<PointMaker>();
  ArcMaker& arc = MakeArc(&path, Vec3(0, 1, 6), Vec3(0, 1, 10), Vec3(0, 3, 8));
  h.Make("B", &path, Vec3(2, 0, 12)).AddComponent<PointMaker>();
  PathMaster& master = path.AddComponent<PathMaster>();
  arc.CalculateArcPoints();
  master.GetAllPathPoints();
  ASSERT_EQ(master.pathPoints.size(), 44u);
  testing_support::ExpectVec(master.pathPoints.front(), Vec3(15, -1, 100), 1e-4f);
  testing_support::ExpectVec(master.pathPoints[1], Vec3(16, -1, 100), 1e-4f);
  testing_support::ExpectVec(master.pathPoints[42], Vec3(20, -1, 100), 1e-4f);
  testing_support::ExpectVec(master.pathPoints.back(), Vec3(22, -2, 98), 1e-4f);
}

TEST_F(PathTest, PiecesThatCannotBeBakedNameTheirObject) {
  engine::SceneObject& path = h.Make("Path");
  engine::SceneObject& shortArc = h.Make("Short", &path);
  h.Make("Only", &shortArc);
  ArcMaker& arc = shortArc.AddComponent<ArcMaker>();
  // A point is planted so that the empty list after the failure shows the bake really dropped the
  // old points before it threw.
  arc.calculatedPoints = {Vec3(1, 2, 3)};
  try {
    arc.CalculateArcPoints();
    FAIL() << "an arc with one child baked";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("/Path/Short"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(arc.calculatedPoints.empty()) << "a failed bake leaves no stale points";

  // The short arc is still the first child, but its list is now empty and adds nothing. The error
  // therefore comes from the second child, which has no path piece at all.
  h.Make("Bare", &path);
  PathMaster& master = path.AddComponent<PathMaster>();
  try {
    master.GetAllPathPoints();
    FAIL() << "a child without a path piece was baked";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("/Path/Bare"), std::string::npos) << e.what();
  }
}

TEST_F(PathTest, AnEnabledMasterHandsItsListToTheGameManager) {
  GameManager& gm = h.Make("GameManager").AddComponent<GameManager>();
  engine::SceneObject& level = h.Make("Level");
  // The level is switched off before the path is added, so the master is not enabled until its
  // list is filled. The list reaches the game manager only when the level is switched on.
  level.SetActive(false);
  PathMaster& master = h.Make("Path", &level).AddComponent<PathMaster>();
  master.pathPoints = {Vec3(0, 1, -10), Vec3(0, 1, 5)};
  EXPECT_FALSE(gm.pathPositions);
  level.SetActive(true);
  ASSERT_TRUE(gm.pathPositions);
  EXPECT_EQ(*gm.pathPositions, master.pathPoints);
  const auto shared = gm.pathPositions;
  level.SetActive(false);
  level.SetActive(true);
  // This compares the pointers, not the points: a fresh copy with equal points would fail here.
  EXPECT_EQ(gm.pathPositions, shared) << "the same list, not a new copy at every enable";
}

// Baking a file and checking it, on a copy of the fixture level.
class PathFileTest : public ::testing::Test {
 protected:
  PathFileTest() { files.Copy("tests/data/levels/path_only.json", "levels/path.json"); }
  std::vector<std::string> Check() {
    // A new library for each call cannot hold an asset loaded before the file changed, so the
    // check sees the text now on disk. Its "data" prefix is what the expected lines begin with.
    engine::AssetLibrary library(files.Root(), "data");
    std::vector<std::string> lines;
    for (const auto& p : engine::CheckAssets(library)) lines.push_back(p.Line());
    return lines;
  }
  testing_support::Harness h;
  level_testing::LevelFiles files;
};

TEST_F(PathFileTest, AnUnbakedLevelFailsTheCheckAndPassesOnceBaked) {
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "data/levels/path.json: /PathLevel/Path/Jump ArcMaker.calculatedPoints: the arc is not baked (run keltrona bake on this file)",
                         "data/levels/path.json: /PathLevel/Path PathMaster.pathPoints: the path is empty: the diver would have nowhere to go (run keltrona bake on this file)"}));
  engine::AssetLibrary library(files.Root(), "data");
  const PathBakeResult r = BakeLevelPaths(library, "levels/path.json");
  EXPECT_EQ(r.arcs, 1);
  EXPECT_EQ(r.masters, 1);
  // The total is the length of the master's list. The arc's own 42 points are not added on top,
  // which would make 86.
  EXPECT_EQ(r.points, 44);
  EXPECT_EQ(Check(), std::vector<std::string>{});

  // The baked lists are in the file and come back with the level.
  engine::AssetLibrary fresh(files.Root(), "data");
  const auto roots = engine::LoadScene(fresh, "levels/path.json");
  const PathMaster* master = roots[0]->GetComponentInChildren<PathMaster>();
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(master->pathPoints.size(), 44u);
  testing_support::ExpectVec(master->pathPoints.back(), Vec3(0, -3, 30), 1e-6f);

  // Baking again changes nothing in the text.
  const std::string once = files.Read("levels/path.json");
  BakeLevelPaths(library, "levels/path.json");
  EXPECT_EQ(files.Read("levels/path.json"), once);
}

TEST_F(PathFileTest, BakingWritesOnlyTheListsAndKeepsTheRest) {
  const std::string before = files.Read("levels/path.json");
  engine::AssetLibrary library(files.Root(), "data");
  BakeLevelPaths(library, "levels/path.json");
  const std::string after = files.Read("levels/path.json");
  // The original text is still there, line by line, in order.
  std::istringstream lines(before);
  size_t at = 0;
  for (std::string line; std::getline(lines, line);) {
    // The bake puts its lists into these two components, so their lines may change; the other
    // lines must survive as they are.
    if (line.find("\"type\": \"ArcMaker\"") != std::string::npos || line.find("PathMaster") != std::string::npos) continue;
    const size_t found = after.find(line, at);
    ASSERT_NE(found, std::string::npos) << "lost line: " << line;
    // The next search starts at this match, so a line that moved ahead of its predecessor counts
    // as lost. A line that repeats may match the same place again.
    at = found;
  }
}

TEST_F(PathFileTest, AMovedPointMakesTheBakedPathStale) {
  {
    engine::AssetLibrary library(files.Root(), "data");
    BakeLevelPaths(library, "levels/path.json");
  }
  std::string text = files.Read("levels/path.json");
  const std::string end = "\"position\": [0, -3, 30]";
  // The last point moves from z 30 to 31, so the end of the master's list is out of date; raising
  // the arc's top from y 4 to 5 does the same to the arc's list. If the fixture lost either text,
  // find would give npos and replace would throw, so the test cannot pass on an unedited file.
  text.replace(text.find(end), end.size(), "\"position\": [0, -3, 31]");
  const std::string top = "\"position\": [0, 4, 4]";
  text.replace(text.find(top), top.size(), "\"position\": [0, 5, 4]");
  files.Write("levels/path.json", text);
  EXPECT_EQ(Check(), (std::vector<std::string>{
                         "data/levels/path.json: /PathLevel/Path/Jump ArcMaker.calculatedPoints: the baked points no longer match the arc's children (run keltrona bake on this file)",
                         "data/levels/path.json: /PathLevel/Path PathMaster.pathPoints: the baked path no longer matches its pieces (run keltrona bake on this file)"}));
}

TEST_F(PathFileTest, BrokenPiecesAreNamedAndTheFileIsLeftAlone) {
  // An arc that lost its top, and a last child that lost its point piece.
  const std::string text = R"({
  "name": "PathLevel",
  "children": [
    {
      "name": "Path",
      "components": [{"type": "PathMaster"}],
      "children": [
        {
          "name": "Jump",
          "components": [{"type": "ArcMaker"}],
          "children": [{"name": "From"}, {"name": "To", "transform": {"position": [0, -3, 10]}}]
        },
        {"name": "End", "transform": {"position": [0, -3, 30]}}
      ]
    }
  ]
}
)";
  files.Write("levels/path.json", text);
  const std::vector<std::string> lines = Check();
  // Stops the test before lines[0] and lines[1] are read from a list that is too short. Further
  // problems may follow these two.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "data/levels/path.json: /PathLevel/Path/Jump ArcMaker: an arc needs three children (start, end, top); it has 2");
  EXPECT_EQ(lines[1], "data/levels/path.json: /PathLevel/Path/End: a child of a path master needs a path piece (PointMaker or ArcMaker)");

  engine::AssetLibrary library(files.Root(), "data");
  try {
    BakeLevelPaths(library, "levels/path.json");
    FAIL() << "a broken arc was baked";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("data/levels/path.json: /PathLevel/Path/Jump"), std::string::npos) << e.what();
  }
  // The bake threw, and the text is still the one written above, so a bake has to finish its work
  // on the pieces before it touches the file.
  EXPECT_EQ(files.Read("levels/path.json"), text);
}

}  // namespace
