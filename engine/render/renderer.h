#pragma once
// Renderer: the backend that puts a frame's batches on the screen. The null backend (headless runs,
// tests, the bot) draws nothing and costs nothing; the GLES backend draws into the window.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct FrameBatches;

struct FrameStats {
  int drawCalls = 0;
  int batches = 0;
  int triangles = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // False for the null backend: the render system then builds no batches at all.
  virtual bool Draws() const = 0;
  // The drawable area in pixels.
  virtual Vec2 ViewportSize() const = 0;
  virtual FrameStats Draw(const FrameBatches& frame) = 0;
  // The last frame drawn, as 8-bit RGBA rows from the top (empty for the null backend).
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

class NullRenderer final : public Renderer {
 public:
  bool Draws() const override { return false; }
  Vec2 ViewportSize() const override { return Vec2(540.0f, 960.0f); }
  FrameStats Draw(const FrameBatches&) override { return {}; }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    rgba.clear();
    width = height = 0;
    return false;
  }
};

}  // namespace engine
