#pragma once
// Shapes the UI draws without image files.

#include <memory>

namespace engine {

class Sprite;

// A white disc with a soft edge on a clear square; its quarters round the corners of rectangles.
const std::shared_ptr<const Sprite>& RoundSprite();

}  // namespace engine
