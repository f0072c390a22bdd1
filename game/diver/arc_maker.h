#pragma once
// ArcMaker: a path piece bent as a quadratic curve from its child 0 (start) to its child 1 (end),
// pulled toward its child 2 (the top, which the curve does not pass through). The points are baked
// once by the level author and stored with the level; the game only reads them.

#include <vector>

#include "game/diver/path_base.h"

class ArcMaker final : public PathBase {
 public:
  // Step of the curve parameter; accumulated in single precision, which gives 41 curve points.
  static constexpr float kStep = 0.025f;

  engine::Vec3 startPos{0.0f};
  engine::Vec3 endPos{0.0f};
  engine::Vec3 topPos{0.0f};
  std::vector<engine::Vec3> calculatedPoints;

  // The baked list itself (never null: an unbaked arc gives an empty list).
  const std::vector<engine::Vec3>* GetPoints() const override { return &calculatedPoints; }

  // Authoring: bakes the points from the three children's world positions. An arc with fewer than
  // three children is an error naming the object.
  void CalculateArcPoints();
  void ClearArcPoint();

  // The points an arc through these three positions bakes to: the start, then one point per step
  // of the parameter, the last one clamped onto the end.
  static std::vector<engine::Vec3> ArcPoints(const engine::Vec3& start, const engine::Vec3& end, const engine::Vec3& top);
};
