/*
 * Turns a JSON list of parts into one mesh. The loader checks each part and fills in defaults; the
 * builder then bakes every part's scale, rotation, position and colour into the vertices. Finish
 * runs once, after the last part, so corners that meet across parts share a smoothed normal.
 */
#include "engine/render/mesh_asset.h"

#include <stdexcept>
#include <string>

#include "engine/data/asset_source.h"
#include "engine/data/json_view.h"
#include "engine/data/registry.h"

namespace engine {

KELTRONA_REGISTER_ASSET(Mesh, ".mesh.json", LoadCompositeMesh);

Mesh BuildCompositeMesh(const std::vector<MeshPart>& parts) {
  Mesh out;
  for (const MeshPart& part : parts) {
    // A zero axis would flatten the part and put a division by zero into the outward normal below.
    if (part.scale.x == 0.0f || part.scale.y == 0.0f || part.scale.z == 0.0f) {
      throw std::invalid_argument("a part's scale has an axis of 0");
    }
    const Mesh shape = BuildMesh(part.shape);
    const Quat turn = Euler(part.rotation);
    // Scale comes first, along the shape's own axes, then the turn, then the move: without
    // rotation, (1,0,0) scaled by (2,1,1) and placed at (0,5,0) lands on (2,5,0).
    auto place = [&](const Vec3& p) { return part.position + turn * (part.scale * p); };
    for (size_t i = 0; i + 2 < shape.vertices.size(); i += 3) {
      const Vec3 a = place(shape.vertices[i].position);
      const Vec3 b = place(shape.vertices[i + 1].position);
      const Vec3 c = place(shape.vertices[i + 2].position);
      // The face keeps the side its shape gave it, through any scale (normals go by the inverse).
      const Vec3 outward = turn * (shape.vertices[i].normal / part.scale);
      const size_t before = out.vertices.size();
      // A mirroring scale reverses the corner order, and AddTriangle uses outward to put it right:
      // with x scaled by -1, a normal of (1,0,0) becomes (-1,0,0).
      out.AddTriangle(a, b, c, outward);
      // Starting from the old size colours just what was added, which is nothing when AddTriangle
      // dropped a degenerate triangle.
      for (size_t k = before; k < out.vertices.size(); ++k) out.vertices[k].color = part.color;
    }
  }
  out.Finish();
  return out;
}

std::shared_ptr<Mesh> LoadCompositeMesh(const AssetSource& source) {
  const JsonView root = source.Root();
  root.AllowOnly({"parts"});
  if (!root.Has("parts") || !root["parts"].IsArray()) source.Fail("parts", "a mesh file needs a list of parts");
  std::vector<MeshPart> parts;
  size_t index = 0;
  for (const JsonView& element : root["parts"].Elements()) {
    const std::string where = "parts[" + std::to_string(index++) + "]";
    element.AllowOnly({"shape", "position", "rotation", "scale", "color"});
    MeshPart part;
    if (!element.Has("shape")) source.Fail(where, "a part needs a shape");
    try {
      part.shape = MeshShapeFromJson(element["shape"].Json());
      Validate(part.shape);
    } catch (const std::invalid_argument& e) {
      // Rethrown through the source so that the message carries the part's place, such as
      // parts[2].shape.
      source.Fail(where + ".shape", e.what());
    }
    part.position = element.Get<Vec3>("position", Vec3(0.0f));
    part.rotation = element.Get<Vec3>("rotation", Vec3(0.0f));
    part.scale = element.Get<Vec3>("scale", Vec3(1.0f));
    part.color = element.Get<Color>("color", Color::White());
    // The builder tests this too, but only here is the part's index known for the message.
    if (part.scale.x == 0.0f || part.scale.y == 0.0f || part.scale.z == 0.0f) {
      source.Fail(where + ".scale", "no axis of a scale may be 0");
    }
    parts.push_back(part);
  }
  if (parts.empty()) source.Fail("parts", "a mesh needs at least one part");
  return std::make_shared<Mesh>(BuildCompositeMesh(parts));
}

}  // namespace engine
