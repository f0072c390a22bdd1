// Designer rules for level paths, run by `keltrona check`: every arc has its start, end and top,
// every child of a master is a path piece, and the baked lists are there and still match the
// pieces they were baked from (a moved point needs `keltrona bake` again).

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/checks.h"
#include "game/diver/arc_maker.h"
#include "game/diver/path_master.h"

namespace {

// Baked lists go through a text file, so equal means equal to well below what a player can see.
bool SameList(const std::vector<engine::Vec3>& a, const std::vector<engine::Vec3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const engine::Vec3 d = glm::abs(a[i] - b[i]);
    if (d.x > 1e-4f || d.y > 1e-4f || d.z > 1e-4f) return false;
  }
  return true;
}

void CheckArc(const engine::CheckedFile& file, const ArcMaker& arc, engine::CheckReport& report) {
  const engine::Transform& t = arc.GetTransform();
  if (t.ChildCount() < 3) {
    report.Error(file, arc.Owner(), "ArcMaker",
                 "an arc needs three children (start, end, top); it has " + std::to_string(t.ChildCount()));
    return;
  }
  if (arc.calculatedPoints.empty()) {
    report.Error(file, arc.Owner(), "ArcMaker.calculatedPoints", "the arc is not baked (run keltrona bake on this file)");
    return;
  }
  const std::vector<engine::Vec3> fresh =
      ArcMaker::ArcPoints(t.GetChild(0).Position(), t.GetChild(1).Position(), t.GetChild(2).Position());
  if (!SameList(fresh, arc.calculatedPoints)) {
    report.Error(file, arc.Owner(), "ArcMaker.calculatedPoints",
                 "the baked points no longer match the arc's children (run keltrona bake on this file)");
  }
}

void CheckMaster(const engine::CheckedFile& file, const PathMaster& master, engine::CheckReport& report) {
  bool piecesOk = true;
  for (const engine::Transform* child : master.GetTransform().Children()) {
    if (!child->Owner().GetComponent<PathBase>()) {
      report.Error(file, child->Owner(), "", "a child of a path master needs a path piece (PointMaker or ArcMaker)");
      piecesOk = false;
    }
  }
  if (master.pathPoints.empty()) {
    report.Error(file, master.Owner(), "PathMaster.pathPoints",
                 "the path is empty: the diver would have nowhere to go (run keltrona bake on this file)");
    return;
  }
  if (piecesOk && !SameList(master.GatherPoints(), master.pathPoints)) {
    report.Error(file, master.Owner(), "PathMaster.pathPoints",
                 "the baked path no longer matches its pieces (run keltrona bake on this file)");
  }
}

void CheckPaths(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (const ArcMaker* arc : root->GetComponentsInChildren<ArcMaker>(true)) CheckArc(file, *arc, report);
    for (const PathMaster* master : root->GetComponentsInChildren<PathMaster>(true)) CheckMaster(file, *master, report);
  }
}
KELTRONA_REGISTER_CHECK(CheckPaths);

}  // namespace
