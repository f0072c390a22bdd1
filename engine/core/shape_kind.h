#pragma once
// ShapeKind: the primitive shapes, named once for everything that is built from them. Procedural
// meshes (engine/render) come in all eight; colliders (engine/physics) are the first three only.

#include <cstdint>

namespace engine {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Torus, Plane, Taper };

}  // namespace engine
