// Sprites drawn smaller than their pictures read the texture's smaller levels, which the renderer
// averages itself: drawn a quarter of its size, a picture shows the average of its pixels, whatever
// its size (odd sizes included, where a missing level would make the texture read as black). UI discs
// (rounded corners) are worked out per pixel: round, and soft over about one pixel at their rim.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/frame_batches.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/sprite.h"
#include "tests/support/test_window.h"

namespace {

// Black and white checks a pixel wide, all opaque.
std::shared_ptr<engine::Sprite> Checks(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = (x + y) % 2 == 0 ? 0 : 255;
    }
  }
  return std::make_shared<engine::Sprite>(width, height, std::move(rgba), "checks");
}

// The sprite as a UI image (or, without one, a UI disc), `pixels` on a side, in the middle of a black
// screen.
engine::FrameBatches ImageFrame(const engine::Sprite* sprite, float pixels, const engine::Vec2& viewport) {
  engine::FrameBatches f;
  f.viewport = viewport;
  f.canvasSize = viewport;
  f.clearColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
  const engine::Vec2 lo = viewport * 0.5f - pixels * 0.5f, hi = lo + pixels;
  const uint32_t white = engine::PackColor(engine::Color::White());
  const engine::UnlitVertex corners[4] = {{engine::Vec3(lo.x, lo.y, 0), engine::Vec2(0, 1), white},
                                          {engine::Vec3(hi.x, lo.y, 0), engine::Vec2(1, 1), white},
                                          {engine::Vec3(hi.x, hi.y, 0), engine::Vec2(1, 0), white},
                                          {engine::Vec3(lo.x, hi.y, 0), engine::Vec2(0, 0), white}};
  for (int i : {0, 1, 2, 0, 2, 3}) f.ui.push_back(corners[i]);
  f.batches.push_back(engine::Batch{sprite ? engine::Material::UiImage : engine::Material::UiDisc, sprite, 0, 6});
  return f;
}

// A window and a renderer of its own; Shoot draws a frame and reads it back.
class GlesTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = testing_support::OpenTestWindow(&why);
    if (!window) GTEST_SKIP() << why;
    renderer = std::make_unique<engine::GlesRenderer>(*window);
    viewport = engine::Vec2(window->DrawableSize());
  }
  void Shoot(const engine::FrameBatches& frame) {
    renderer->Draw(frame);
    ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
    window->SwapBuffers();
  }
  // The red channel of a pixel, rows from the top.
  int Red(int x, int y) const { return rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]; }
  int Blue(int x, int y) const { return rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 2]; }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlesRenderer> renderer;
  engine::Vec2 viewport{0.0f};
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

TEST_F(GlesTexture, AMinifiedSpriteShowsTheAverageOfItsPixels) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{64, 64}, Case{128, 32}, Case{60, 36}, Case{37, 23}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::shared_ptr<engine::Sprite> checks = Checks(c.width, c.height);
    const float side = static_cast<float>(std::max(c.width, c.height)) / 4.0f;
    ASSERT_NO_FATAL_FAILURE(Shoot(ImageFrame(checks.get(), side, viewport)));
    // The inner half of the drawn square, clear of its edges.
    int checked = 0;
    for (int y = static_cast<int>(h / 2 - side / 4); y < static_cast<int>(h / 2 + side / 4); ++y) {
      for (int x = static_cast<int>(w / 2 - side / 4); x < static_cast<int>(w / 2 + side / 4); ++x) {
        ASSERT_NEAR(Red(x, y), 128, 12) << "at " << x << ", " << y;
        ASSERT_EQ(Red(x, y), Blue(x, y));
        ++checked;
      }
    }
    EXPECT_GT(checked, 8);
  }
}

TEST_F(GlesTexture, AUiDiscIsRoundWithARimAPixelSoft) {
  for (const float side : {24.0f, 100.0f, 300.0f}) {
    SCOPED_TRACE(side);
    ASSERT_NO_FATAL_FAILURE(Shoot(ImageFrame(nullptr, side, viewport)));
    double covered = 0.0;
    int soft = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      covered += rgba[i] / 255.0;
      soft += rgba[i] > 10 && rgba[i] < 245 ? 1 : 0;
    }
    const double radius = side * 0.5;
    EXPECT_NEAR(covered, 3.14159 * radius * radius, 0.03 * 3.14159 * radius * radius);
    // The soft pixels make a ring about one pixel wide round the rim.
    EXPECT_GT(soft, 2.0 * 3.14159 * radius * 0.5);
    EXPECT_LT(soft, 2.0 * 3.14159 * radius * 1.6);
    // Opaque in the middle, clear in the quad's corners.
    EXPECT_EQ(Red(w / 2, h / 2), 255);
    const int corner = static_cast<int>(radius * 0.9);
    EXPECT_EQ(Red(w / 2 - corner, h / 2 - corner), 0);
    EXPECT_EQ(Red(w / 2 + corner, h / 2 + corner - 1), 0);
  }
}

}  // namespace
