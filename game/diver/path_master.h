#pragma once
// PathMaster: gathers its children's path pieces, in child order, into the level's path. The list
// is baked by the level author; when the spawned level is enabled the master hands it to the game
// manager, which the diver reads it from.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class PathMaster final : public engine::Component {
 public:
  std::vector<engine::Vec3> pathPoints;

  void OnEnable() override;

  // Authoring: the children's points in order (a piece without points adds its own position). A
  // child without a path piece is an error naming it.
  void GetAllPathPoints();
  void ClearAllPathPoints();

  // The path the baked pieces give now, without storing it.
  std::vector<engine::Vec3> GatherPoints() const;

 private:
  // The list handed to the game manager: made once per instance, so the game manager and the level
  // share one list, and it outlives the level for whoever still holds it.
  std::shared_ptr<std::vector<engine::Vec3>> _shared;
};
