#pragma once
// Screenshots: the last frame a renderer drew, written as a PNG.

#include <string>

namespace engine {

class Renderer;

// Writes the renderer's last frame to path; std::runtime_error when there is none (the null backend)
// or the file cannot be written.
void WriteScreenshot(Renderer& renderer, const std::string& path);

}  // namespace engine
