#pragma once
// GlesRenderer: the OpenGL ES 3.0 backend, drawing into a window's context. One draw call per batch:
// lit meshes (sun plus sky-and-ground ambient, distance fog that turns to an underwater tint while the
// camera is below the water level), outline hulls masked by the stencil, sprites with alpha, camera-
// facing line strips, particle billboards, and the UI in canvas units with distance-field text.
// The scene is left-handed; only here does it meet GL's clip space (through the camera's projection).
// A UI that stays the same from one frame to the next is copied from a texture it was drawn into once
// (the same picture, but for the rounding of the texture's 8 bits).

#include <array>
#include <memory>

#include "engine/render/renderer.h"

namespace engine {

class Window;

class GlesRenderer final : public Renderer {
 public:
  // The window's context must be current; std::runtime_error when a shader does not build.
  explicit GlesRenderer(Window& window);
  ~GlesRenderer() override;

  bool Draws() const override { return true; }
  Vec2 ViewportSize() const override;
  FrameStats Draw(const FrameBatches& frame) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

  // On (as it starts): a UI that held still for a frame is drawn into a texture and copied from it
  // while it stays so. Off: the UI is drawn straight to the screen at every frame, so that pictures
  // of different frames of one UI compare to the byte.
  void SetUiLayer(bool on);

  // Measuring where a frame's time goes: while on, every batch is finished before the next one
  // starts (which makes the frame slower) and its time, rasterising included, is summed per material;
  // the clear and the stream uploads count as one more entry. For benchmarks, never for play.
  static constexpr size_t kFillEntries = 15;  // the materials, then the clear and uploads
  void SetFillProfile(bool on);
  const std::array<double, kFillEntries>& FillMilliseconds() const;
  static const char* FillEntryName(size_t entry);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
