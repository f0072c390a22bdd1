#pragma once
// Whether the camera sees a point (the first solid collider on the line between them), and whether
// a point is inside something solid.

#include <string>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace framing_test {

// The path of the first solid collider (triggers left out) between `from` and `to` that does not
// belong to `ignore` or its children; empty when the line is clear.
std::string SolidBetween(const engine::Vec3& from, const engine::Vec3& to, const engine::SceneObject& ignore);

// The path of the first solid box collider (triggers left out) of the scene that holds `point`
// inside it and does not belong to `ignore` or its children; empty when there is none.
std::string SolidAround(const engine::Vec3& point, const engine::SceneObject& ignore);

}  // namespace framing_test
