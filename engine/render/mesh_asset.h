#pragma once
// Composite meshes: a `.mesh.json` file lays procedural shapes side by side, each placed, turned,
// scaled and coloured, and they load as one Mesh whose vertices carry their part's colour. A
// MeshFilter shows one through its `asset` field; the hats are made this way.
//
//   {"parts": [{"shape": {"shape": "cylinder", "radius": 0.2, "height": 0.1},
//               "position": [0, 0.05, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//               "color": [0.9, 0.2, 0.2]}, ...]}

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shape.h"

namespace engine {

class AssetSource;

struct MeshPart {
  MeshShape shape;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // Euler degrees
  Vec3 scale{1.0f};
  Color color = Color::White();
};

// The parts merged into one finished mesh; std::invalid_argument for a shape out of range or a scale
// with a zero axis.
Mesh BuildCompositeMesh(const std::vector<MeshPart>& parts);

std::shared_ptr<Mesh> LoadCompositeMesh(const AssetSource& source);

}  // namespace engine
