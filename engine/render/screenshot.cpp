/*
 * Reads back the last frame, makes it opaque and writes it as a PNG, throwing if either step
 * fails.
 */
#include "engine/render/screenshot.h"

#include <stb/stb_image_write.h>

#include <stdexcept>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

void WriteScreenshot(Renderer& renderer, const std::string& path) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!renderer.ReadPixels(rgba, width, height)) {
    throw std::runtime_error("no frame to write to " + path + " (nothing was drawn)");
  }
  // Screenshots are opaque; the alpha channel holds blending leftovers.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // Rows are packed without padding, so the stride is width * 4: 2160 bytes for 540 pixels.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    throw std::runtime_error("cannot write the screenshot " + path);
  }
}

}  // namespace engine
