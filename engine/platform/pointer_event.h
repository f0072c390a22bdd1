#pragma once
// Pointer input: the mouse and every touch finger as one stream of down, move and up events.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Move, Up };

// The mouse's pointer id; touch fingers carry their own (non-negative) ids.
inline constexpr int64_t kMousePointerId = -1;

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int64_t pointerId = kMousePointerId;
  Vec2 window{0.0f};  // window points from the top-left corner, y down
  Vec2 canvas{0.0f};  // canvas units from the bottom-left corner, y up
};

}  // namespace engine
