/*
 * Samples a curved path from a start to an end, bent towards a top point, and keeps it as a list.
 * The positions come from the object's first three children, in the order start, end, top.
 */
#include "game/diver/arc_maker.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(ArcMaker, 0) {
  type.Field("startPos", &ArcMaker::startPos);
  type.Field("endPos", &ArcMaker::endPos);
  type.Field("topPos", &ArcMaker::topPos);
  type.Field("calculatedPoints", &ArcMaker::calculatedPoints);
  type.Operation("CalculateArcPoints", &ArcMaker::CalculateArcPoints);
  type.Operation("ClearArcPoint", &ArcMaker::ClearArcPoint);
}

std::vector<engine::Vec3> ArcMaker::ArcPoints(const engine::Vec3& start, const engine::Vec3& end,
                                              const engine::Vec3& top) {
  std::vector<engine::Vec3> points;
  points.reserve(42);
  points.push_back(start);
  float x = 0.0f;
  do {
    x += kStep;
    // Two nested blends give a quadratic curve, pulled towards top rather than through it: from
    // (0,0) to (4,0) with top (2,4), x = 0.5 gives (2,2).
    points.push_back(engine::Lerp(engine::Lerp(start, top, x), engine::Lerp(top, end, x), x));
  } while (x < 1.0f);
  return points;
}

void ArcMaker::CalculateArcPoints() {
  // Cleared before the check, so a throw leaves no old points.
  calculatedPoints.clear();
  engine::Transform& t = GetTransform();
  if (t.ChildCount() < 3) {
    throw std::invalid_argument(Owner().Path() + ": an arc needs three children (start, end, top), it has " +
                                std::to_string(t.ChildCount()));
  }
  startPos = t.GetChild(0).Position();
  endPos = t.GetChild(1).Position();
  topPos = t.GetChild(2).Position();
  calculatedPoints = ArcPoints(startPos, endPos, topPos);
}

void ArcMaker::ClearArcPoint() { calculatedPoints.clear(); }
