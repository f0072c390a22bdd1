#pragma once
// FrameBatches: one frame's geometry, ready for a backend: world-space vertex streams and the batches
// that draw ranges of them. Geometry sharing a material lands in one batch (one draw call), so the
// cost of a frame follows the number of materials, not of objects. Buffers keep their capacity from
// frame to frame.

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_settings.h"

namespace engine {

class Sprite;

// Draw order of a frame: solid lit geometry (plain, then outlined: it marks the stencil), the outline
// hulls round it, then see-through things back to front, lines, particles, and the UI on top.
enum class Material : uint8_t {
  Lit,
  LitOutlined,
  OutlineHull,
  LitTransparent,
  Sprite,
  Line,
  Particle,      // bubbles
  ParticleGlow,  // soft spots with a hot core: sparks, drops, streaks
  LineOnTop,  // lines over everything drawn so far, depth test off
  ParticleGlowOnTop,  // glow particles over everything drawn so far: a hit's sparks in front of the catch
  UiAtlas,  // text, from the font atlas
  UiImage,
  UiSolid,  // plain rectangles: no texture read, which is most of a software rasteriser's cost for them
  UiDisc,   // parts of discs (rounded corners), their rims worked out per pixel
};

// Colours travel as 8-bit RGBA (r in the lowest byte).
uint32_t PackColor(const Color& color);

struct LitVertex {
  Vec3 position;
  Vec3 normal;
  uint32_t color;
};

struct OutlineVertex {
  Vec3 position;
  Vec3 normal;   // smoothed, world space: the direction the hull is pushed out on screen
  uint32_t color;
  float width;   // pixels
};

struct UnlitVertex {
  Vec3 position;  // world space, or canvas units for the UI
  Vec2 uv;
  uint32_t color;
};

struct Batch {
  Material material = Material::Lit;
  const Sprite* texture = nullptr;  // Sprite and UiImage; null is plain white
  uint32_t first = 0;               // first vertex in the material's stream
  uint32_t count = 0;               // vertices (three per triangle)
};

struct FrameBatches {
  // Streams: lit meshes; outline hulls; sprites, lines and particles; the UI.
  std::vector<LitVertex> lit;
  std::vector<OutlineVertex> outline;
  std::vector<UnlitVertex> unlit;
  std::vector<UnlitVertex> ui;
  std::vector<Batch> batches;  // in draw order

  bool hasCamera = false;
  Mat4 viewProjection{1.0f};
  Vec3 cameraPosition{0.0f};
  Vec2 viewport{540.0f, 960.0f};  // pixels
  Vec2 canvasSize{1080.0f, 1920.0f};
  Environment environment;
  bool underwater = false;
  Color clearColor;

  void Clear();
  size_t TriangleCount() const;
};

}  // namespace engine
