#include "engine/render/line_renderer.h"

#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {
void CheckIndex(int index, size_t count) {
  // The sign is tested first because a negative index would turn into a huge size_t. With 3
  // points, 0 to 2 pass and 3 throws; an empty line rejects every index.
  if (index < 0 || static_cast<size_t>(index) >= count) {
    throw std::out_of_range("line point " + std::to_string(index) + " is out of range (the line has " +
                            std::to_string(count) + ")");
  }
}
}  // namespace

KELTRONA_REGISTER_COMPONENT(LineRenderer, 0) {
  type.Field("positions", &LineRenderer::positions);
  type.Field("width", &LineRenderer::width);
  type.Field("color", &LineRenderer::color);
  type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  type.Field("onTop", &LineRenderer::onTop);
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) throw std::invalid_argument("a line cannot have " + std::to_string(count) + " points");
  positions.resize(static_cast<size_t>(count), Vec3(0.0f));
}

Vec3 LineRenderer::GetPosition(int index) const {
  CheckIndex(index, positions.size());
  return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
  CheckIndex(index, positions.size());
  positions[static_cast<size_t>(index)] = position;
}

// Replaces the whole line, count included; points must not view this line's own positions, which
// assign overwrites.
void LineRenderer::SetPositions(std::span<const Vec3> points) { positions.assign(points.begin(), points.end()); }

Vec3 LineRenderer::WorldPosition(int index) const {
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : GetTransform().TransformPoint(p);
}

void LineRenderer::Enlist(RenderSystem& system) { system.lines.Add(this); }
void LineRenderer::Delist(RenderSystem& system) { system.lines.Remove(this); }

}  // namespace engine
