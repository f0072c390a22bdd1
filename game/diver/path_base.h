#pragma once
// Path pieces: the rows of single points and arcs that a level's path master gathers into the path.
// PathBase is the piece interface; PointMaker stands for its own position.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class PathBase : public engine::Component {
 public:
  // The piece's baked points, or null when the piece stands for its own position.
  virtual const std::vector<engine::Vec3>* GetPoints() const = 0;
};

class PointMaker final : public PathBase {
 public:
  const std::vector<engine::Vec3>* GetPoints() const override { return nullptr; }
};
