#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/canvas_space.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_pass.h"

namespace engine {
namespace {

float MaxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Makes room for `size` items, growing by at least half again as a push would, so that a count
// creeping up frame by frame does not move the list every frame.
template <class T>
void Reserve(std::vector<T>& list, size_t size) {
  if (list.capacity() < size) list.reserve(std::max(size, list.capacity() + list.capacity() / 2));
}

void Quad(std::vector<UnlitVertex>& out, const Vec3 corners[4], const Vec2 uvs[4], uint32_t color) {
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int k : kOrder) out.push_back({corners[k], uvs[k], color});
}

}  // namespace

uint32_t PackColor(const Color& c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

void FrameBatches::Clear() {
  lit.clear();
  outline.clear();
  unlit.clear();
  ui.clear();
  batches.clear();
  hasCamera = false;
  underwater = false;
}

size_t FrameBatches::TriangleCount() const {
  size_t n = 0;
  for (const Batch& b : batches) n += b.count / 3;
  return n;
}

void FrameBuilder::Push(FrameBatches& out, Material material, const Sprite* texture, size_t first, size_t end) {
  if (end <= first) return;
  if (!out.batches.empty()) {
    Batch& last = out.batches.back();
    if (last.material == material && last.texture == texture && last.first + last.count == first) {
      last.count += static_cast<uint32_t>(end - first);
      return;
    }
  }
  out.batches.push_back(Batch{material, texture, static_cast<uint32_t>(first), static_cast<uint32_t>(end - first)});
}

void FrameBuilder::Build(RenderSystem& system, const Camera* camera, Vec2 viewport, FrameBatches& out) {
  out.Clear();
  ++stamp_;
  out.viewport = viewport;
  out.canvasSize = CanvasSpace{viewport}.Size();
  out.environment = system.CurrentEnvironment();
  out.clearColor = out.environment.fogColor;
  if (camera) {
    out.hasCamera = true;
    out.viewProjection = camera->ViewProjection();
    const Transform& ct = camera->GetTransform();
    cameraPosition_ = ct.Position();
    cameraRight_ = ct.Right();
    cameraUp_ = ct.Up();
    out.cameraPosition = cameraPosition_;
    out.underwater = cameraPosition_.y < out.environment.waterLevel;
    if (out.underwater) out.clearColor = out.environment.underwaterColor;
    const Mat4& m = out.viewProjection;
    for (int i = 0; i < 3; ++i) {
      const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
      const Vec4 ri(m[0][i], m[1][i], m[2][i], m[3][i]);
      planes_[i * 2] = r3 + ri;
      planes_[i * 2 + 1] = r3 - ri;
    }
    for (Vec4& p : planes_) p /= std::max(glm::length(Vec3(p)), 1e-12f);

    // Renderers under an enabled outline are drawn with it this frame.
    for (Outline* outline : system.outlines) {
      scratch_.clear();
      outline->Owner().GetComponentsInChildren(scratch_);
      for (MeshRenderer* r : scratch_) {
        r->outlineStamp_ = stamp_;
        r->outlineColor_ = outline->color;
        r->outlineWidth_ = outline->width * viewport.x / kCanvasReference.x;
      }
    }

    seeThrough_.clear();
    outlined_.clear();
    solid_.clear();
    const size_t litStart = out.lit.size();
    // The lists take every renderer and every vertex of those in view, so new things coming into
    // sight (a shoal let loose) do not grow them mid-game once the largest scene has been seen.
    Reserve(solid_, system.meshRenderers.size());
    Reserve(outlined_, system.meshRenderers.size());
    Reserve(seeThrough_, system.meshRenderers.size() + system.sprites.size());
    size_t litVertices = 0, hullVertices = 0;
    for (MeshRenderer* r : system.meshRenderers) {
      MeshFilter* filter = r->Filter();
      const Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
      if (!mesh || mesh->vertices.empty() || r->color.a <= 0.0f) continue;
      const Mat4& world = r->GetTransform().LocalToWorld();
      const Vec3 center = Vec3(world * Vec4(mesh->BoundsCenter(), 1.0f));
      const float radius = mesh->BoundsRadius() * MaxScale(world);
      bool visible = true;
      for (const Vec4& p : planes_) visible = visible && glm::dot(Vec3(p), center) + p.w >= -radius;
      if (!visible) continue;
      litVertices += mesh->vertices.size();
      if (r->color.a < 1.0f) {
        seeThrough_.push_back({glm::length(center - cameraPosition_), r, nullptr});
      } else if (r->outlineStamp_ == stamp_) {
        hullVertices += mesh->vertices.size();
        outlined_.push_back(r);
      } else {
        solid_.push_back({glm::length(center - cameraPosition_), static_cast<uint32_t>(solid_.size()), r});
      }
    }
    Reserve(out.lit, litStart + litVertices);
    Reserve(out.outline, out.outline.size() + hullVertices);
    // Solids near to far: what a nearer one hides fails the depth test before it is shaded, which
    // on a software rasteriser is most of a pixel's cost.
    std::sort(solid_.begin(), solid_.end(), [](const Solid& a, const Solid& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    for (const Solid& item : solid_) AddMesh(*item.mesh, out, false);
    Push(out, Material::Lit, nullptr, litStart, out.lit.size());
    const size_t outlinedStart = out.lit.size();
    const size_t hullStart = out.outline.size();
    for (MeshRenderer* r : outlined_) AddMesh(*r, out, true);
    Push(out, Material::LitOutlined, nullptr, outlinedStart, out.lit.size());
    Push(out, Material::OutlineHull, nullptr, hullStart, out.outline.size());

    for (SpriteRenderer* s : system.sprites) {
      if (s->color.a <= 0.0f) continue;
      const Vec3 center = s->GetTransform().Position();
      seeThrough_.push_back({glm::length(center - cameraPosition_), nullptr, s});
    }
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.distance > b.distance; });
    for (const SeeThrough& item : seeThrough_) {
      if (item.mesh) {
        const size_t first = out.lit.size();
        AddMesh(*item.mesh, out, false);
        Push(out, Material::LitTransparent, nullptr, first, out.lit.size());
      } else {
        const size_t first = out.unlit.size();
        AddSprite(*item.sprite, out);
        Push(out, Material::Sprite, item.sprite->sprite.Get(), first, out.unlit.size());
      }
    }
    AddLines(system, out, false);
    AddParticles(system, out, false);
    AddLines(system, out, true);
    AddParticles(system, out, true);
  }
  AddUi(system.Ui(), out);
}

void FrameBuilder::AddMesh(MeshRenderer& r, FrameBatches& out, bool outlined) {
  const Mesh& mesh = *r.Filter()->TryGetMesh();
  const Mat4& world = r.GetTransform().LocalToWorld();
  const glm::mat3 linear(world);
  const glm::mat3 normals = glm::transpose(glm::inverse(linear));
  // A mirroring scale turns the triangles inside out; swapping two corners turns them back.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  const uint32_t color = PackColor(r.color);
  const uint32_t hullColor = PackColor(r.outlineColor_);
  const size_t n = mesh.vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t k = mirrored ? (i % 3 == 1 ? i + 1 : i % 3 == 2 ? i - 1 : i) : i;
    const MeshVertex& v = mesh.vertices[k];
    const Vec3 p = Vec3(world * Vec4(v.position, 1.0f));
    // Composite meshes colour their parts; a plain white vertex keeps the renderer's colour as it is.
    const uint32_t vertexColor =
        v.color == Color::White()
            ? color
            : PackColor(Color(r.color.r * v.color.r, r.color.g * v.color.g, r.color.b * v.color.b, r.color.a * v.color.a));
    out.lit.push_back({p, glm::normalize(normals * v.normal), vertexColor});
    if (outlined) out.outline.push_back({p, glm::normalize(normals * v.outlineNormal), hullColor, r.outlineWidth_});
  }
}

namespace {

// A sprite drawn as a moving grid: each corner lifted along the local normal by two crossing
// travelling waves and its colour shaded by the lift.
void AddWavingSprite(const SpriteRenderer& s, const Mat4& world, float seconds, std::vector<UnlitVertex>& out) {
  const int cells = std::clamp(s.waveCells, 1, 128);
  const Vec2 h = s.size * 0.5f;
  const float k = 6.2831853f / std::max(s.waveLength, 1e-3f);
  const float phase = k * s.waveSpeed * seconds;
  auto corner = [&](int i, int j, Vec3& position, Vec2& uv, uint32_t& color) {
    const float u = static_cast<float>(i) / static_cast<float>(cells);
    const float v = static_cast<float>(j) / static_cast<float>(cells);
    const float x = -h.x + u * s.size.x;
    const float y = -h.y + v * s.size.y;
    // Two waves at an angle to each other and to the sides, at different speeds, so the pattern
    // never repeats plainly; their sum lies in -1..1.
    const float lift = 0.6f * std::sin(k * (0.8f * x + 0.6f * y) - phase) + 0.4f * std::sin(k * 1.7f * (0.3f * x - 0.95f * y) - 1.3f * phase);
    position = Vec3(world * Vec4(x, y, lift * s.waveHeight, 1.0f));
    uv = Vec2(u, 1.0f - v);
    const float shade = 1.0f + s.waveShade * lift;
    color = PackColor(Color(s.color.r * shade, s.color.g * shade, s.color.b * shade, s.color.a));
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      Vec3 corners[4];
      Vec2 uvs[4];
      uint32_t colors[4];
      corner(i, j, corners[0], uvs[0], colors[0]);
      corner(i + 1, j, corners[1], uvs[1], colors[1]);
      corner(i + 1, j + 1, corners[2], uvs[2], colors[2]);
      corner(i, j + 1, corners[3], uvs[3], colors[3]);
      static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
      for (int c : kOrder) out.push_back({corners[c], uvs[c], colors[c]});
    }
  }
}

}  // namespace

void FrameBuilder::AddSprite(const SpriteRenderer& s, FrameBatches& out) {
  const Mat4& world = s.GetTransform().LocalToWorld();
  if (s.waveHeight > 0.0f) {
    AddWavingSprite(s, world, static_cast<float>(Time::Now()), out.unlit);
    return;
  }
  const Vec2 h = s.size * 0.5f;
  const Vec3 corners[4] = {Vec3(world * Vec4(-h.x, -h.y, 0, 1)), Vec3(world * Vec4(h.x, -h.y, 0, 1)),
                           Vec3(world * Vec4(h.x, h.y, 0, 1)), Vec3(world * Vec4(-h.x, h.y, 0, 1))};
  // Image rows run from the top, so v grows downwards.
  const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  Quad(out.unlit, corners, uvs, PackColor(s.color));
}

void FrameBuilder::AddLines(RenderSystem& system, FrameBatches& out, bool onTop) {
  const size_t first = out.unlit.size();
  const Vec2 white(0.5f);
  const Vec2 uvs[4] = {white, white, white, white};
  for (LineRenderer* line : system.lines) {
    const size_t n = line->positions.size();
    if (line->onTop != onTop || n < 2 || line->width <= 0.0f || line->color.a <= 0.0f) continue;
    const Mat4 world = line->useWorldSpace ? Mat4(1.0f) : line->GetTransform().LocalToWorld();
    const uint32_t color = PackColor(line->color);
    const float half = line->width * 0.5f;
    auto point = [&](size_t i) { return Vec3(world * Vec4(line->positions[i], 1.0f)); };
    // Each point's side vector lies across the line and across the view, so the strip faces the camera.
    Vec3 previousSide(0.0f);
    auto side = [&](size_t i) {
      const Vec3 tangent = point(std::min(i + 1, n - 1)) - point(i > 0 ? i - 1 : 0);
      Vec3 s = glm::cross(tangent, cameraPosition_ - point(i));
      const float len = glm::length(s);
      if (len > 1e-9f) previousSide = s / len * half;
      return previousSide;
    };
    Vec3 a = point(0), sa = side(0);
    for (size_t i = 1; i < n; ++i) {
      const Vec3 b = point(i), sb = side(i);
      if (glm::dot(b - a, b - a) > 1e-12f) {
        const Vec3 corners[4] = {a - sa, b - sb, b + sb, a + sa};
        Quad(out.unlit, corners, uvs, color);
      }
      a = b;
      sa = sb;
    }
  }
  Push(out, onTop ? Material::LineOnTop : Material::Line, nullptr, first, out.unlit.size());
}

void FrameBuilder::AddParticles(RenderSystem& system, FrameBatches& out, bool onTop) {
  const size_t first = out.unlit.size();
  // A batch per emitter's look, joined with the one before when the look is the same. Room for every system at its most, so a burst of particles does not grow the list mid-game.
  size_t most = first;
  for (const ParticleSystem* ps : system.particleSystems) {
    if (!ps->canvasSpace && ps->onTop == onTop) most += 6 * static_cast<size_t>(std::max(ps->maxParticles, 0));
  }
  Reserve(out.unlit, most);
  const Vec2 uvs[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  for (ParticleSystem* ps : system.particleSystems) {
    if (ps->canvasSpace || ps->onTop != onTop) continue;
    const size_t start = out.unlit.size();
    for (const Particle& p : ps->Particles()) {
      const uint32_t color = PackColor(ps->ColorOf(p));
      const float half = ps->SizeOf(p) * 0.5f;
      const Vec3 at = ps->WorldPosition(p);
      // Along its motion on screen: the velocity in the picture's plane.
      Vec3 along = cameraRight_, across = cameraUp_;
      float trail = 0.0f;
      if (ps->stretch > 0.0f) {
        const Vec3 v = ps->simulateInLocalSpace ? ps->GetTransform().TransformDirection(p.velocity) : p.velocity;
        const float vr = glm::dot(v, cameraRight_), vu = glm::dot(v, cameraUp_);
        const float speed = std::sqrt(vr * vr + vu * vu);
        if (speed > 1e-4f) {
          along = (cameraRight_ * vr + cameraUp_ * vu) / speed;
          across = (cameraUp_ * vr - cameraRight_ * vu) / speed;
          trail = speed * ps->stretch;
        }
      }
      // From the particle back along the way it came, rounded off by its size at both ends.
      const Vec3 mid = at - along * (trail * 0.5f);
      const Vec3 l = along * (half + trail * 0.5f), w = across * half;
      const Vec3 corners[4] = {mid - l - w, mid + l - w, mid + l + w, mid - l + w};
      Quad(out.unlit, corners, uvs, color);
    }
    const Material material = onTop ? Material::ParticleGlowOnTop : ps->look == ParticleLook::Glow ? Material::ParticleGlow : Material::Particle;
    Push(out, material, nullptr, start, out.unlit.size());
  }
}

void FrameBuilder::AddUi(UiPass& ui, FrameBatches& out) {
  if (ui.Commands().empty()) return;
  const Font& font = ui.GetFont();
  const float pixelsPerUnit = out.canvasSize.x > 0.0f ? out.viewport.x / out.canvasSize.x : 1.0f;
  uiRuns_.clear();
  auto record = [&](Material material, const Sprite* texture, size_t first) {
    const size_t end = out.ui.size();
    if (end <= first) return;
    Vec2 lo(out.ui[first].position), hi = lo;
    for (size_t i = first + 1; i < end; ++i) {
      lo = glm::min(lo, Vec2(out.ui[i].position));
      hi = glm::max(hi, Vec2(out.ui[i].position));
    }
    uiRuns_.push_back(UiRun{material, texture, static_cast<uint32_t>(first), static_cast<uint32_t>(end), lo, hi, 0});
  };
  for (const UiPass::Command& c : ui.Commands()) {
    const size_t first = out.ui.size();
    const Vec2 p = c.rect.position, s = c.rect.size;
    if (c.kind == UiPass::Kind::Quad) {
      const Vec3 corners[4] = {Vec3(c.corners[0], 0), Vec3(c.corners[1], 0), Vec3(c.corners[2], 0), Vec3(c.corners[3], 0)};
      const Vec2 uvs[4] = {};
      Quad(out.ui, corners, uvs, PackColor(c.color));
      record(Material::UiSolid, nullptr, first);
      continue;
    }
    if (c.kind == UiPass::Kind::Rect || c.kind == UiPass::Kind::Image || c.kind == UiPass::Kind::Disc) {
      const Vec3 corners[4] = {Vec3(p, 0), Vec3(p.x + s.x, p.y, 0), Vec3(p + s, 0), Vec3(p.x, p.y + s.y, 0)};
      if (c.kind == UiPass::Kind::Rect) {
        const Vec2 uvs[4] = {};
        Quad(out.ui, corners, uvs, PackColor(c.color));
        record(Material::UiSolid, nullptr, first);
      } else {
        const Vec2 uvs[4] = {Vec2(c.uv.x, c.uv.w), Vec2(c.uv.z, c.uv.w), Vec2(c.uv.z, c.uv.y), Vec2(c.uv.x, c.uv.y)};
        Quad(out.ui, corners, uvs, PackColor(c.color));
        if (c.kind == UiPass::Kind::Disc) {
          record(Material::UiDisc, nullptr, first);
        } else {
          record(Material::UiImage, c.image.get(), first);
        }
      }
      continue;
    }
    const std::string_view text = ui.TextOf(c);
    const float k = c.size / Font::kAtlasSize;
    // A glyph's field runs kSpread atlas pixels past its outline on every side, but the text shader
    // shows only the outline and its soft edge, about a screen pixel either side. Past that every
    // pixel comes out clear, and on a software rasteriser each one still costs a texture read and a
    // blend - the padding was half of a big title's quads. So each quad keeps the soft edge and the
    // pixel beyond it (a screen pixel is 1 / atlasPixel atlas pixels) and one atlas pixel more for
    // the filtering; the texture coordinates move with it. Small text keeps all of its padding.
    const float atlasPixel = std::max(k * pixelsPerUnit, 1e-3f);  // screen pixels per atlas pixel
    const float inset = std::max(0.0f, Font::kSpread - (1.0f + 2.0f / atlasPixel));
    const uint32_t color = PackColor(c.color);
    float baseline = p.y;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
      const float width = font.LineWidth(line, c.size);
      float pen = c.align == TextAlign::Center ? p.x - width * 0.5f : c.align == TextAlign::Right ? p.x - width : p.x;
      uint32_t previous = 0;
      for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        if (previous) pen += font.Kerning(previous, cp, c.size);
        previous = cp;
        const Glyph& g = font.GlyphFor(cp);
        if (g.visible) {
          const Vec2 lo = Vec2(pen, baseline) + (g.boxMin + inset) * k;
          const Vec2 hi = Vec2(pen, baseline) + (g.boxMax - inset) * k;
          const Vec3 corners[4] = {Vec3(lo, 0), Vec3(hi.x, lo.y, 0), Vec3(hi, 0), Vec3(lo.x, hi.y, 0)};
          // Box units are atlas pixels, so the inset in texture units is the inset times one texel.
          const Vec2 uvInset = (g.uvMax - g.uvMin) / glm::max(g.boxMax - g.boxMin, Vec2(1.0f)) * inset;
          const Vec2 uvMin = g.uvMin + uvInset, uvMax = g.uvMax - uvInset;
          const Vec2 uvs[4] = {Vec2(uvMin.x, uvMax.y), Vec2(uvMax.x, uvMax.y), Vec2(uvMax.x, uvMin.y),
                               Vec2(uvMin.x, uvMin.y)};
          Quad(out.ui, corners, uvs, color);
        }
        pen += g.advance * k;
      }
      if (end == std::string_view::npos) break;
      baseline -= font.LineHeight(c.size);
      start = end + 1;
    }
    record(Material::UiAtlas, nullptr, first);
  }
  GatherUi(out);
}

// Each texture or program change is a draw of its own, and the software rasteriser pays for every
// draw far more than for the few pixels a button's label covers. So a UI draw joins the earliest
// batch of its kind that nothing drawn after that batch overlaps: only draws that do not touch
// change places, which leaves the picture as it was.
void FrameBuilder::GatherUi(FrameBatches& out) {
  uiGroups_.clear();
  auto overlaps = [](Vec2 lo, Vec2 hi, Vec2 otherLo, Vec2 otherHi) {
    return lo.x <= otherHi.x && otherLo.x <= hi.x && lo.y <= otherHi.y && otherLo.y <= hi.y;
  };
  for (UiRun& run : uiRuns_) {
    int into = -1;
    for (int j = static_cast<int>(uiGroups_.size()) - 1; j >= 0; --j) {
      const UiGroup& group = uiGroups_[static_cast<size_t>(j)];
      if (group.material == run.material && group.texture == run.texture) into = j;
      if (overlaps(group.lo, group.hi, run.lo, run.hi)) break;
    }
    if (into < 0) {
      into = static_cast<int>(uiGroups_.size());
      uiGroups_.push_back(UiGroup{run.material, run.texture, run.lo, run.hi});
    } else {
      UiGroup& group = uiGroups_[static_cast<size_t>(into)];
      group.lo = glm::min(group.lo, run.lo);
      group.hi = glm::max(group.hi, run.hi);
    }
    run.group = static_cast<uint32_t>(into);
  }
  uiScratch_.clear();
  for (size_t g = 0; g < uiGroups_.size(); ++g) {
    const size_t first = uiScratch_.size();
    for (const UiRun& run : uiRuns_) {
      if (run.group == g) uiScratch_.insert(uiScratch_.end(), out.ui.begin() + run.first, out.ui.begin() + run.end);
    }
    Push(out, uiGroups_[g].material, uiGroups_[g].texture, first, uiScratch_.size());
  }
  out.ui.swap(uiScratch_);
}

}  // namespace engine
