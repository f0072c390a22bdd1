/*
 * Builds a white disc with a soft edge once, on the first call, and returns the same shared sprite
 * after that.
 */
#include "engine/ui/ui_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

const std::shared_ptr<const Sprite>& RoundSprite() {
  static const std::shared_ptr<const Sprite> round = [] {
    constexpr int kSize = 128;
    constexpr float kRadius = kSize * 0.5f;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Distances run from the pixel's centre, hence the half. Pixel (0, 64) lies about 63.5
        // from the middle, giving alpha 0.498, stored as 127.
        const float dx = static_cast<float>(x) + 0.5f - kRadius, dy = static_cast<float>(y) + 0.5f - kRadius;
        // One pixel of soft edge keeps the curve smooth when drawn at any size.
        const float alpha = std::clamp(kRadius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        rgba[(static_cast<size_t>(y) * kSize + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
      }
    }
    return std::make_shared<const Sprite>(kSize, kSize, std::move(rgba), "ui/round");
  }();
  return round;
}

}  // namespace engine
