/*
 * Open prepares the window, engine and renderer once, then each Shoot draws and reads back one
 * frame.
 */
#include "tests/support/ui_shot.h"

#include "engine/render/render_system.h"
#include "tests/support/test_window.h"

namespace testing_support {

bool UiShot::Open(std::string* why) {
  window_ = OpenTestWindow(why);
  if (!window_) return false;
  harness_ = std::make_unique<Harness>();
  renderer_ = std::make_unique<engine::GlesRenderer>(*window_);
  renderer_->SetUiLayer(false);
  engine::RenderSystem& render = engine::RenderSystem::Get();
  render.SetViewportSize(renderer_->ViewportSize());
  // This first build makes the canvas size available before any shot.
  render.BuildFrame();
  canvas_ = render.LastBatches().canvasSize;
  return true;
}

const engine::FrameBatches& UiShot::Shoot(const engine::Color& background, Picture& picture) {
  engine::RenderSystem& render = engine::RenderSystem::Get();
  render.BuildFrame();
  // A copy, so the background colour changes this frame only. The next shot overwrites it, and
  // with it the returned reference's contents.
  frame_ = render.LastBatches();
  frame_.clearColor = background;
  stats_ = renderer_->Draw(frame_);
  // Pixels are read before the swap, after which the back buffer's contents are undefined.
  if (!renderer_->ReadPixels(picture.rgba, picture.width, picture.height)) picture = Picture{};
  window_->SwapBuffers();
  Pass().Clear();
  return frame_;
}

}  // namespace testing_support
