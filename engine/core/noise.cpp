#include "engine/core/noise.h"

#include <algorithm>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace engine {

float PerlinNoise(float x, float y) {
  // A slice of three-dimensional noise; its raw values lie roughly within -1..1.
  const float raw = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
  return std::clamp(0.5f + 0.5f * raw, 0.0f, 1.0f);
}

}  // namespace engine
