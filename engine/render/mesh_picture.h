#pragma once
// A picture of a mesh drawn on the CPU: flat-shaded faces in their vertex colours under one light,
// seen from a three-quarter view above, framed to fill the square and smoothed by supersampling.
// It needs no GPU, so pictures of the hats are made at load time, headless and windowed alike, and
// always come out the same.

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace engine {

struct MeshPictureOptions {
  int size = 160;           // pixels, square
  float yawDegrees = -30.0f;  // turn about +y before the view
  float pitchDegrees = 22.0f; // then tilted towards the viewer from above
  float margin = 0.08f;     // share of the picture left clear on each side
  Color background = Color::Clear();
};

// std::invalid_argument for an empty mesh or a size outside 8..1024.
std::shared_ptr<Sprite> RenderMeshPicture(const Mesh& mesh, const MeshPictureOptions& options, std::string name);

}  // namespace engine
