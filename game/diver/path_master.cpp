/*
 * Joins the children's points into one list and hands a shared copy of it to the game manager on
 * enable. The authoring operations replace the stored list and drop that copy.
 */
#include "game/diver/path_master.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "game/diver/path_base.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(PathMaster, 0) {
  type.Field("pathPoints", &PathMaster::pathPoints);
  type.Operation("GetAllPathPoints", &PathMaster::GetAllPathPoints);
  type.Operation("ClearAllPathPoints", &PathMaster::ClearAllPathPoints);
}

void PathMaster::OnEnable() {
  // Later enables reuse the first copy, so a direct edit of pathPoints stays unseen until the copy
  // is dropped.
  if (!_shared) _shared = std::make_shared<std::vector<engine::Vec3>>(pathPoints);
  if (GameManager* gm = GameManager::instance.Get()) gm->pathPositions = _shared;
}

std::vector<engine::Vec3> PathMaster::GatherPoints() const {
  std::vector<engine::Vec3> points;
  for (engine::Transform* child : GetTransform().Children()) {
    const PathBase* piece = child->Owner().GetComponent<PathBase>();
    if (!piece) throw std::invalid_argument(child->Owner().Path() + ": a child of a path master needs a path piece (PointMaker or ArcMaker)");
    if (const std::vector<engine::Vec3>* own = piece->GetPoints()) {
      // An empty list adds nothing; only null makes the piece count as its own position.
      points.insert(points.end(), own->begin(), own->end());
    } else {
      points.push_back(child->Position());
    }
  }
  return points;
}

// Both make a new list: whoever holds the one handed out keeps it, and the next enable hands out
// the new one.
void PathMaster::GetAllPathPoints() {
  // If gathering throws, the stored list and the shared copy both stay as they were.
  pathPoints = GatherPoints();
  _shared.reset();
}

void PathMaster::ClearAllPathPoints() {
  pathPoints.clear();
  _shared.reset();
}
