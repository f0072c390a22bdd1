#pragma once
// The UI pass drawn by the real renderer into a test window and read back: for tests that judge what
// the UI toolkit or the frame builder gives the rasteriser by the picture it makes.

#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/frame_batches.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/ui_pass.h"
#include "tests/support/harness.h"
#include "tests/support/picture.h"

namespace testing_support {

class UiShot {
 public:
  // Opens the window and the renderer; false, with the reason in *why, when there is no display (the
  // test then skips). The renderer draws the UI straight to the screen at every shot, as the UI
  // toolkit made it, unless the test turns its UI layer on.
  bool Open(std::string* why);
  engine::GlesRenderer& Renderer() { return *renderer_; }
  // What the last shot's draw counted.
  const engine::FrameStats& LastStats() const { return stats_; }
  engine::UiPass& Pass() { return engine::UiPass::Get(); }
  // The canvas the UI pass draws on, in its own units.
  engine::Vec2 CanvasSize() const { return canvas_; }
  // Builds the frame from what the pass holds, draws it over `background`, reads it back into
  // `picture` and clears the pass; the frame's batches are returned.
  const engine::FrameBatches& Shoot(const engine::Color& background, Picture& picture);

 private:
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<Harness> harness_;
  std::unique_ptr<engine::GlesRenderer> renderer_;
  engine::FrameBatches frame_;
  engine::FrameStats stats_;
  engine::Vec2 canvas_{0.0f};
};

}  // namespace testing_support
