#include "engine/render/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/render/frame_batches.h"
#include "engine/render/gles_shaders.h"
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
        fogRange = -1, camera = -1, underwater = -1, viewport = -1, texture = -1;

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

}  // namespace

struct GlesRenderer::Impl {
  Window* window = nullptr;
  Program lit, outline;
  // The unlit shader's programs: textured with fog (sprites, lines), bubble discs with fog
  // (particles), distance-field text, textured images and plain rectangles without fog (the UI).
  Program sprite, disc, text, image, plain, uiDisc;
  Stream litStream, outlineStream, unlitStream, uiStream;
  GLuint white = 0, atlas = 0;
  std::unordered_map<uint64_t, GLuint> textures;
  Vec2 lastViewport{0.0f};
  int framesDrawn = 0;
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
      case Material::UiAtlas:
      case Material::UiImage:
      case Material::UiSolid:
      case Material::UiDisc: {
        const bool ui = material >= Material::UiAtlas;
        const Program& p = material == Material::Particle  ? disc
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
        if (ui) {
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
  for (Program* p : {&g.lit, &g.outline, &g.sprite, &g.disc, &g.text, &g.image, &g.plain, &g.uiDisc}) glDeleteProgram(p->id);
}

void GlesRenderer::SetFillProfile(bool on) {
  impl_->fillProfile = on;
  impl_->fill.fill(0.0);
}
const std::array<double, GlesRenderer::kFillEntries>& GlesRenderer::FillMilliseconds() const { return impl_->fill; }
static_assert(static_cast<size_t>(Material::UiDisc) + 2 == GlesRenderer::kFillEntries);
const char* GlesRenderer::FillEntryName(size_t entry) {
  static constexpr const char* kNames[kFillEntries] = {"lit",      "lit_outlined", "outline_hull", "lit_transparent", "sprite",
                                                       "line",     "particle",     "ui_atlas",     "ui_image",        "ui_solid",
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
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  g.litStream.Upload(f.lit);
  g.outlineStream.Upload(f.outline);
  g.unlitStream.Upload(f.unlit);
  g.uiStream.Upload(f.ui);
  g.Book(kFillEntries - 1);

  // The scene is left-handed and its projection keeps that orientation, so front faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  for (const Batch& b : f.batches) {
    g.Apply(b.material, g.TextureFor(b.texture), g.StreamVaos(), f, sun, uiProjection);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    g.Book(static_cast<size_t>(b.material));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.count / 3);
  }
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
