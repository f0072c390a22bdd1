#include "engine/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/frame_batches.h"
#include "engine/render/gles_shaders.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

GLuint Compile(GLenum type, const char* source, const char* name, const char* prefix = nullptr) {
  const GLuint shader = glCreateShader(type);
  const char* parts[2] = {prefix, source};
  if (prefix) {
    glShaderSource(shader, 2, parts, nullptr);
  } else {
    glShaderSource(shader, 1, &source, nullptr);
  }
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader ") + name + " does not compile: " + log);
  }
  return shader;
}

std::string UnlitPrefix(int mode, bool fog) {
  return "#version 300 es\n#define MODE " + std::to_string(mode) + "\n#define FOG " + (fog ? "1" : "0") + "\n";
}

struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, sunDirection = -1, sunColor = -1, skyColor = -1, groundColor = -1, fogColor = -1,
        fogRange = -1, camera = -1, underwater = -1, viewport = -1, texture = -1, waterLevel = -1, waterHaze = -1,
        waterColor = -1;

  void Build(const char* vertex, const char* fragment, const char* name, const char* fragmentPrefix = nullptr) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, fragmentPrefix);
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
    auto at = [this](const char* u) { return glGetUniformLocation(id, u); };
    viewProjection = at("uViewProjection");
    sunDirection = at("uSunDirection");
    sunColor = at("uSunColor");
    skyColor = at("uSkyColor");
    groundColor = at("uGroundColor");
    fogColor = at("uFogColor");
    fogRange = at("uFogRange");
    camera = at("uCamera");
    underwater = at("uUnderwater");
    waterLevel = at("uWaterLevel");
    waterHaze = at("uWaterHaze");
    waterColor = at("uWaterColor");
    viewport = at("uViewport");
    texture = at("uTexture");
  }
};

struct Stream {
  GLuint vao = 0, vbo = 0;
  GLsizeiptr capacity = 0;

  template <class V>
  void Upload(const std::vector<V>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(data.size() * sizeof(V));
    if (bytes > capacity) {
      capacity = bytes * 3 / 2 + 4096;
      glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    } else {
      // Orphaning the old storage lets the driver keep drawing last frame's while we fill this one.
      glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
  }
};

void Attribute(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

// The bound texture takes an RGBA picture, with mipmaps, as sprites are drawn. The smaller levels are
// averaged here rather than by glGenerateMipmap: mesa's software driver renders those levels and then
// counts the texture as still being drawn into, so the first draw that reads it in every later frame
// waited for all the frame's drawing before it.
void SetUpSpriteTexture(int width, int height, const uint8_t* rgba) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<uint8_t> above(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4), below;
  int level = 0;
  while (width > 1 || height > 1) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    below.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      for (int x = 0; x < w; ++x) {
        const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) { return above[(static_cast<size_t>(py) * width + px) * 4 + c]; };
          below[(static_cast<size_t>(y) * w + x) * 4 + c] =
              static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
      }
    }
    glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
    above.swap(below);
    width = w;
    height = h;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The attributes of the vertex kinds, for the bound vertex array and buffer.
void LitLayout() {
  Attribute(0, 3, GL_FLOAT, false, sizeof(LitVertex), offsetof(LitVertex, position));
  Attribute(1, 3, GL_FLOAT, false, sizeof(LitVertex), offsetof(LitVertex, normal));
  Attribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(LitVertex), offsetof(LitVertex, color));
}
void OutlineLayout() {
  Attribute(0, 3, GL_FLOAT, false, sizeof(OutlineVertex), offsetof(OutlineVertex, position));
  Attribute(1, 3, GL_FLOAT, false, sizeof(OutlineVertex), offsetof(OutlineVertex, normal));
  Attribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(OutlineVertex), offsetof(OutlineVertex, color));
  Attribute(3, 1, GL_FLOAT, false, sizeof(OutlineVertex), offsetof(OutlineVertex, width));
}
void UnlitLayout() {
  Attribute(0, 3, GL_FLOAT, false, sizeof(UnlitVertex), offsetof(UnlitVertex, position));
  Attribute(1, 2, GL_FLOAT, false, sizeof(UnlitVertex), offsetof(UnlitVertex, uv));
  Attribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(UnlitVertex), offsetof(UnlitVertex, color));
}

void SetColor3(GLint location, const Color& c) {
  if (location >= 0) glUniform3f(location, c.r, c.g, c.b);
}

// The UI, kept drawn in a texture of the screen's size while it stays the same from frame to frame
// (a menu's buttons and titles). Then each frame copies it over the scene in one pass, only over the
// screen's tiles it touches, instead of shading and blending every layer of it again: shadow, border,
// body, text shadow and text. A UI that changes at every frame is drawn straight to the screen as
// before, the comparison all it costs; one that has held still for a frame is drawn into the texture.
// Its colours are kept premultiplied (the UI's alpha blending, from a clear texture, leaves them so),
// which makes the copy the same picture up to the rounding of the texture's 8 bits.
struct UiLayer {
  static constexpr int kTile = 16;  // pixels: the copy covers whole tiles any UI triangle reaches
  GLuint framebuffer = 0, texture = 0;
  glm::ivec2 size{0};
  Stream cover;
  std::vector<UnlitVertex> coverCorners;  // what the cover stream holds
  std::vector<uint8_t> tiles;
  struct Open {
    int x0, x1, y0;  // tiles
  };
  std::vector<Open> open, next;
  // Last frame's UI, to tell whether this one is the same. Images by their serial: a sprite freed
  // and another made where it was would share its address.
  struct SeenBatch {
    Material material;
    uint64_t texture;
    uint32_t first, count;
    bool operator==(const SeenBatch&) const = default;
  };
  static SeenBatch Seen(const Batch& b) { return {b.material, b.texture ? b.texture->Serial() : 0, b.first, b.count}; }
  std::vector<UnlitVertex> vertices;
  std::vector<SeenBatch> batches;
  Vec2 canvas{0.0f};
  glm::ivec2 seenViewport{0};
  bool drawn = false;  // the texture holds the UI remembered

  static bool SameVertex(const UnlitVertex& a, const UnlitVertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
  }

  // True when the frame's UI (its batches from `first` on) is the one remembered; otherwise
  // remembers it and forgets the texture's.
  bool Matches(const FrameBatches& f, size_t first, glm::ivec2 viewport) {
    const std::span<const Batch> ui(f.batches.data() + first, f.batches.size() - first);
    const bool same = viewport == seenViewport && f.canvasSize == canvas && ui.size() == batches.size() &&
                      std::equal(ui.begin(), ui.end(), batches.begin(), [](const Batch& b, const SeenBatch& seen) { return Seen(b) == seen; }) &&
                      f.ui.size() == vertices.size() &&
                      std::equal(f.ui.begin(), f.ui.end(), vertices.begin(), SameVertex);
    if (!same) {
      batches.clear();
      for (const Batch& b : ui) batches.push_back(Seen(b));
      vertices.assign(f.ui.begin(), f.ui.end());
      canvas = f.canvasSize;
      seenViewport = viewport;
      drawn = false;
    }
    return same;
  }

  void Forget() {
    vertices.clear();
    batches.clear();
    seenViewport = glm::ivec2(0);
    drawn = false;
  }

  void Resize(glm::ivec2 viewport) {
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glGenTextures(1, &texture);
      glGenVertexArrays(1, &cover.vao);
      glGenBuffers(1, &cover.vbo);
    }
    if (viewport == size) return;
    size = viewport;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      throw std::runtime_error("the UI layer's framebuffer is incomplete (status " + std::to_string(status) + ")");
    }
  }

  // The screen's tiles under any UI triangle, as rectangles in canvas units, into the cover stream.
  void BuildCover(const FrameBatches& f, size_t first) {
    const int columns = (size.x + kTile - 1) / kTile, rows = (size.y + kTile - 1) / kTile;
    tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    const Vec2 toPixels = Vec2(size) / f.canvasSize;
    for (size_t b = first; b < f.batches.size(); ++b) {
      const Batch& batch = f.batches[b];
      for (uint32_t i = batch.first; i + 2 < batch.first + batch.count; i += 3) {
        Vec2 lo(f.ui[i].position), hi = lo;
        for (uint32_t k = i + 1; k < i + 3; ++k) {
          lo = glm::min(lo, Vec2(f.ui[k].position));
          hi = glm::max(hi, Vec2(f.ui[k].position));
        }
        const glm::ivec2 from = glm::clamp(glm::ivec2(glm::floor(lo * toPixels)) / kTile, glm::ivec2(0), glm::ivec2(columns - 1, rows - 1));
        const glm::ivec2 to = glm::clamp(glm::ivec2(glm::ceil(hi * toPixels) - 1.0f) / kTile, glm::ivec2(0), glm::ivec2(columns - 1, rows - 1));
        for (int y = from.y; y <= to.y; ++y) {
          for (int x = from.x; x <= to.x; ++x) tiles[static_cast<size_t>(y) * columns + x] = 1;
        }
      }
    }
    // Runs of tiles along each row; a run exactly below the same run of the row above extends it.
    coverCorners.clear();
    auto emit = [&](const Open& r, int y1) {
      const Vec2 lo = Vec2(r.x0 * kTile, r.y0 * kTile) / toPixels;
      const Vec2 hi = Vec2(std::min(r.x1 * kTile, size.x), std::min(y1 * kTile, size.y)) / toPixels;
      const UnlitVertex c[4] = {{Vec3(lo, 0), Vec2(0), 0}, {Vec3(hi.x, lo.y, 0), Vec2(0), 0},
                                {Vec3(hi, 0), Vec2(0), 0}, {Vec3(lo.x, hi.y, 0), Vec2(0), 0}};
      for (int k : {0, 1, 2, 0, 2, 3}) coverCorners.push_back(c[k]);
    };
    for (int y = 0; y <= rows; ++y) {
      next.clear();
      for (int x = 0; y < rows && x < columns;) {
        if (!tiles[static_cast<size_t>(y) * columns + x]) {
          ++x;
          continue;
        }
        const int x0 = x;
        while (x < columns && tiles[static_cast<size_t>(y) * columns + x]) ++x;
        next.push_back({x0, x, y});
      }
      for (const Open& r : open) {
        auto it = std::find_if(next.begin(), next.end(), [&](const Open& n) { return n.x0 == r.x0 && n.x1 == r.x1; });
        if (it != next.end()) {
          it->y0 = r.y0;
        } else {
          emit(r, y);
        }
      }
      open.swap(next);
    }
    glBindVertexArray(cover.vao);
    cover.Upload(coverCorners);
    UnlitLayout();
  }
};

}  // namespace

struct GlesRenderer::Impl {
  Window* window = nullptr;
  Program lit, outline;
  // The unlit shader's programs: textured with fog (sprites, lines), bubble discs with fog
  // (particles), distance-field text, textured images and plain rectangles without fog (the UI).
  Program sprite, disc, glow, text, image, plain, uiDisc, layerProgram;
  Stream litStream, outlineStream, unlitStream, uiStream;
  GLuint white = 0, atlas = 0;
  std::unordered_map<uint64_t, GLuint> textures;
  UiLayer layer;
  Vec2 lastViewport{0.0f};
  int framesDrawn = 0;
  bool uiLayer = true;
  bool fillProfile = false;
  std::array<double, kFillEntries> fill{};
  std::chrono::steady_clock::time_point fillMark;

  // With the fill profile on: waits for the GL work so far and books its time to `entry`.
  void Book(size_t entry) {
    if (!fillProfile) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    fill[entry] += std::chrono::duration<double, std::milli>(now - fillMark).count();
    fillMark = now;
  }

  GLuint TextureFor(const Sprite* sprite) {
    if (!sprite) return white;
    auto it = textures.find(sprite->Serial());
    if (it != textures.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    SetUpSpriteTexture(sprite->Width(), sprite->Height(), sprite->Pixels().data());
    textures.emplace(sprite->Serial(), t);
    return t;
  }

  std::array<GLuint, 4> StreamVaos() const { return {litStream.vao, outlineStream.vao, unlitStream.vao, uiStream.vao}; }

  // The driver builds its code for a pipeline state the first time something is drawn with it, which
  // stalls that frame (tens of milliseconds in a software rasteriser, thousands of allocations) - in a
  // level, when the first outlined fish appears. So every material's state, with a plain and with a
  // mipmapped texture, draws one triangle of coincident vertices (which covers no pixel) up front.
  void WarmPipelines(const FrameBatches& f, const Vec3& sun, const Mat4& uiProjection) {
    // Zeroed vertices in the four layouts, all from one buffer.
    GLuint buffer = 0;
    std::array<GLuint, 4> vaos{};
    glGenBuffers(1, &buffer);
    glGenVertexArrays(4, vaos.data());
    const std::array<uint8_t, 3 * 64> zeros{};
    static_assert(sizeof(LitVertex) <= 64 && sizeof(OutlineVertex) <= 64 && sizeof(UnlitVertex) <= 64);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof zeros, zeros.data(), GL_STATIC_DRAW);
    glBindVertexArray(vaos[0]);
    LitLayout();
    glBindVertexArray(vaos[1]);
    OutlineLayout();
    for (size_t i : {2, 3}) {
      glBindVertexArray(vaos[i]);
      UnlitLayout();
    }
    const uint8_t pixels[2 * 2 * 4] = {};
    GLuint mipmapped = 0;
    glGenTextures(1, &mipmapped);
    glBindTexture(GL_TEXTURE_2D, mipmapped);
    SetUpSpriteTexture(2, 2, pixels);
    for (int m = 0; m <= static_cast<int>(Material::UiDisc); ++m) {
      for (GLuint texture : {white, mipmapped}) {
        Apply(static_cast<Material>(m), texture, vaos, f, sun, uiProjection);
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
    }
    // The UI materials again into the layer, a texture in another pixel format than the window's (so
    // other code in the driver), and the copy of the layer to the screen.
    BeginLayer(glm::ivec2(f.viewport));
    for (int m = static_cast<int>(Material::UiAtlas); m <= static_cast<int>(Material::UiDisc); ++m) {
      for (GLuint texture : {white, mipmapped}) {
        Apply(static_cast<Material>(m), texture, vaos, f, sun, uiProjection);
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ApplyLayer(vaos[3], uiProjection);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDeleteTextures(1, &mipmapped);
    glDeleteVertexArrays(4, vaos.data());
    glDeleteBuffers(1, &buffer);
  }

  // Sets the program, uniforms and fixed-function state a batch of `material` draws with; `vaos` are
  // the vertex arrays of the lit, outline, unlit and UI layouts.
  void Apply(Material material, GLuint texture, const std::array<GLuint, 4>& vaos, const FrameBatches& f,
             const Vec3& sun, const Mat4& uiProjection) {
    const Environment& e = f.environment;
    switch (material) {
      case Material::Lit:
      case Material::LitOutlined:
      case Material::LitTransparent: {
        glUseProgram(lit.id);
        glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
        glUniform3f(lit.sunDirection, sun.x, sun.y, sun.z);
        SetColor3(lit.sunColor, e.sunColor);
        SetColor3(lit.skyColor, e.skyColor);
        SetColor3(lit.groundColor, e.groundColor);
        glUniform1f(lit.underwater, f.underwater ? 1.0f : 0.0f);
        glUniform1f(lit.waterLevel, e.waterLevel);
        glUniform1f(lit.waterHaze, WaterHazePerUnit(e));
        SetColor3(lit.waterColor, e.underwaterColor);
        Fog(lit, f);
        glBindVertexArray(vaos[0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        const bool seeThrough = material == Material::LitTransparent;
        glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
        if (seeThrough) {
          glEnable(GL_BLEND);
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
          glDisable(GL_BLEND);
        }
        if (material == Material::LitOutlined) {
          // Marks the outlined objects' pixels, so their hulls show only round them.
          glEnable(GL_STENCIL_TEST);
          glStencilFunc(GL_ALWAYS, 1, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
          glDisable(GL_STENCIL_TEST);
        }
        break;
      }
      case Material::OutlineHull:
        glUseProgram(outline.id);
        glUniformMatrix4fv(outline.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
        glUniform2f(outline.viewport, f.viewport.x, f.viewport.y);
        glBindVertexArray(vaos[1]);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        break;
      case Material::Sprite:
      case Material::Line:
      case Material::Particle:
      case Material::ParticleGlow:
      case Material::LineOnTop:
      case Material::ParticleGlowOnTop:
      case Material::UiAtlas:
      case Material::UiImage:
      case Material::UiSolid:
      case Material::UiDisc: {
        const bool ui = material >= Material::UiAtlas;
        const Program& p = material == Material::Particle  ? disc
                           : material == Material::ParticleGlow || material == Material::ParticleGlowOnTop ? glow
                           : material == Material::UiAtlas ? text
                           : material == Material::UiImage ? image
                           : material == Material::UiSolid ? plain
                           : material == Material::UiDisc  ? uiDisc
                                                           : sprite;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, ui ? &uiProjection[0][0] : &f.viewProjection[0][0]);
        if (!ui) Fog(p, f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, material == Material::UiAtlas ? atlas : texture);
        if (p.texture >= 0) glUniform1i(p.texture, 0);
        glBindVertexArray(ui ? vaos[3] : vaos[2]);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        if (ui || material == Material::LineOnTop || material == Material::ParticleGlowOnTop) {
          glDisable(GL_DEPTH_TEST);
        } else {
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      }
    }
  }

  // Sends the draws that follow to the UI layer's texture, until the window's framebuffer is bound
  // again. mesa's software rasteriser keeps a finished scene's framebuffer until it reuses that scene,
  // and it reuses the first one free; a draw that reads a texture still so held waits for all the
  // drawing before it, in every frame. With nothing in flight when the layer starts, the layer goes to
  // the scene every frame takes first, which lets go of it in the next frame.
  void BeginLayer(glm::ivec2 viewport) {
    // Built the first time, after the first frame is out: a shader compiled with the driver's cache
    // cold costs tens of milliseconds of the start.
    if (!layerProgram.id) {
      layerProgram.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit layer",
                         UnlitPrefix(gles_shaders::kModeLayer, false).c_str());
    }
    layer.Resize(viewport);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
  }

  // The copy of the UI layer over the scene: premultiplied, so its colour is added as it stands.
  void ApplyLayer(GLuint vao, const Mat4& uiProjection) {
    glUseProgram(layerProgram.id);
    glUniformMatrix4fv(layerProgram.viewProjection, 1, GL_FALSE, &uiProjection[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    glUniform1i(layerProgram.texture, 0);
    glBindVertexArray(vao);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  void Fog(const Program& p, const FrameBatches& f) {
    const Environment& e = f.environment;
    SetColor3(p.fogColor, f.underwater ? e.underwaterColor : e.fogColor);
    if (p.fogRange >= 0) {
      glUniform2f(p.fogRange, f.underwater ? e.underwaterFogStart : e.fogStart, f.underwater ? e.underwaterFogEnd : e.fogEnd);
    }
    if (p.camera >= 0) glUniform3f(p.camera, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  }
};

GlesRenderer::GlesRenderer(Window& window) : impl_(std::make_unique<Impl>()) {
  Impl& g = *impl_;
  g.window = &window;
  g.lit.Build(gles_shaders::kLitVertex, gles_shaders::kLitFragment, "lit");
  g.outline.Build(gles_shaders::kOutlineVertex, gles_shaders::kOutlineFragment, "outline");
  g.sprite.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit sprite",
                 UnlitPrefix(gles_shaders::kModeTexture, true).c_str());
  g.disc.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit disc",
               UnlitPrefix(gles_shaders::kModeDisc, true).c_str());
  g.glow.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit glow",
               UnlitPrefix(gles_shaders::kModeGlow, true).c_str());
  g.text.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit text",
               UnlitPrefix(gles_shaders::kModeDistanceField, false).c_str());
  g.image.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit image",
                UnlitPrefix(gles_shaders::kModeTexture, false).c_str());
  g.plain.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit plain",
                UnlitPrefix(gles_shaders::kModePlain, false).c_str());
  g.uiDisc.Build(gles_shaders::kUnlitVertex, gles_shaders::kUnlitFragment, "unlit ui disc",
                 UnlitPrefix(gles_shaders::kModeUiDisc, false).c_str());

  for (Stream* s : {&g.litStream, &g.outlineStream, &g.unlitStream, &g.uiStream}) {
    glGenVertexArrays(1, &s->vao);
    glGenBuffers(1, &s->vbo);
  }
  glBindVertexArray(g.litStream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.litStream.vbo);
  LitLayout();
  glBindVertexArray(g.outlineStream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.outlineStream.vbo);
  OutlineLayout();
  for (Stream* s : {&g.unlitStream, &g.uiStream}) {
    glBindVertexArray(s->vao);
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
    UnlitLayout();
  }
  glBindVertexArray(0);

  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  const FontAtlas& atlas = Font::Default().Atlas();
  glGenTextures(1, &g.atlas);
  glBindTexture(GL_TEXTURE_2D, g.atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlesRenderer::~GlesRenderer() {
  Impl& g = *impl_;
  for (auto& [serial, t] : g.textures) glDeleteTextures(1, &t);
  glDeleteTextures(1, &g.white);
  glDeleteTextures(1, &g.atlas);
  for (Stream* s : {&g.litStream, &g.outlineStream, &g.unlitStream, &g.uiStream}) {
    glDeleteBuffers(1, &s->vbo);
    glDeleteVertexArrays(1, &s->vao);
  }
  for (Program* p : {&g.lit, &g.outline, &g.sprite, &g.disc, &g.text, &g.image, &g.plain, &g.uiDisc, &g.layerProgram}) {
    if (p->id) glDeleteProgram(p->id);
  }
  if (g.layer.framebuffer) {
    glDeleteFramebuffers(1, &g.layer.framebuffer);
    glDeleteTextures(1, &g.layer.texture);
    glDeleteBuffers(1, &g.layer.cover.vbo);
    glDeleteVertexArrays(1, &g.layer.cover.vao);
  }
}

void GlesRenderer::SetUiLayer(bool on) {
  impl_->uiLayer = on;
  impl_->layer.Forget();
}

void GlesRenderer::SetFillProfile(bool on) {
  impl_->fillProfile = on;
  impl_->fill.fill(0.0);
}
const std::array<double, GlesRenderer::kFillEntries>& GlesRenderer::FillMilliseconds() const { return impl_->fill; }
static_assert(static_cast<size_t>(Material::UiDisc) + 2 == GlesRenderer::kFillEntries);
const char* GlesRenderer::FillEntryName(size_t entry) {
  static constexpr const char* kNames[kFillEntries] = {"lit",      "lit_outlined", "outline_hull", "lit_transparent", "sprite",
                                                       "line",     "particle",     "particle_glow", "line_on_top", "particle_glow_on_top", "ui_atlas",     "ui_image",        "ui_solid",
                                                       "ui_disc",  "clear_upload"};
  return entry < kFillEntries ? kNames[entry] : "";
}

Vec2 GlesRenderer::ViewportSize() const { return Vec2(impl_->window->DrawableSize()); }

FrameStats GlesRenderer::Draw(const FrameBatches& f) {
  Impl& g = *impl_;
  FrameStats stats;
  if (g.fillProfile) {
    glFinish();
    g.fillMark = std::chrono::steady_clock::now();
  }
  const glm::ivec2 size(f.viewport);
  g.lastViewport = f.viewport;
  glViewport(0, 0, size.x, size.y);
  const Environment& e = f.environment;
  const Vec3 sun = glm::length(e.sunDirection) > 1e-6f ? glm::normalize(e.sunDirection) : Vec3(0, -1, 0);
  const Mat4 uiProjection = glm::mat4(2.0f / f.canvasSize.x, 0, 0, 0, 0, 2.0f / f.canvasSize.y, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1);
  // After the first frame is out, so the start is not held up by it.
  if (g.framesDrawn++ == 1) g.WarmPipelines(f, sun, uiProjection);
  // The UI's batches come last.
  size_t uiFirst = f.batches.size();
  while (uiFirst > 0 && f.batches[uiFirst - 1].material >= Material::UiAtlas) --uiFirst;
  // The fill profile times each material's batches, so it draws them all.
  const bool fromLayer = g.uiLayer && !g.fillProfile && uiFirst < f.batches.size() && g.layer.Matches(f, uiFirst, size);

  g.litStream.Upload(f.lit);
  g.outlineStream.Upload(f.outline);
  g.unlitStream.Upload(f.unlit);
  if (!fromLayer || !g.layer.drawn) g.uiStream.Upload(f.ui);
  if (fromLayer && !g.layer.drawn) {
    g.BeginLayer(size);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (size_t i = uiFirst; i < f.batches.size(); ++i) {
      const Batch& b = f.batches[i];
      g.Apply(b.material, g.TextureFor(b.texture), g.StreamVaos(), f, sun, uiProjection);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats.drawCalls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.layer.BuildCover(f, uiFirst);
    g.layer.drawn = true;
  }

  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  g.Book(kFillEntries - 1);

  // The scene is left-handed and its projection keeps that orientation, so front faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  for (size_t i = 0; i < (fromLayer ? uiFirst : f.batches.size()); ++i) {
    const Batch& b = f.batches[i];
    g.Apply(b.material, g.TextureFor(b.texture), g.StreamVaos(), f, sun, uiProjection);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    g.Book(static_cast<size_t>(b.material));
    ++stats.drawCalls;
  }
  if (fromLayer) {
    g.ApplyLayer(g.layer.cover.vao, uiProjection);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.layer.coverCorners.size()));
    ++stats.drawCalls;
  }
  for (const Batch& b : f.batches) stats.triangles += static_cast<int>(b.count / 3);
  stats.batches = static_cast<int>(f.batches.size());
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  return stats;
}

bool GlesRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  const glm::ivec2 size(impl_->lastViewport);
  width = size.x;
  height = size.y;
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run from the bottom; images' from the top.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * stride;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
    std::copy(a, a + stride, row.begin());
    std::copy(b, b + stride, a);
    std::copy(row.begin(), row.end(), b);
  }
  return true;
}

}  // namespace engine
