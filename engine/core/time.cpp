/*
 * Keeps a single clock that BeginFrame advances once per frame. The time getters return what it
 * stored, so readings agree until the next frame, and a changed scale shows in the deltas only
 * from the next BeginFrame.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct Clock {
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  float smoothDelta = 0.0f;
  double now = 0.0;
  double unscaledNow = 0.0;
  float scale = 1.0f;
  int64_t frames = 0;
  int64_t physicsSteps = 0;
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

constexpr float kMaxFrameSeconds = 0.1f;

}  // namespace

float Time::DeltaTime() { return TheClock().delta; }
double Time::Now() { return TheClock().now; }
float Time::UnscaledDeltaTime() { return TheClock().unscaledDelta; }
double Time::UnscaledNow() { return TheClock().unscaledNow; }
float Time::SmoothDeltaTime() { return TheClock().smoothDelta; }
float Time::FixedDeltaTime() { return 0.02f; }
int64_t Time::FrameCount() { return TheClock().frames; }
int64_t Time::PhysicsStepCount() { return TheClock().physicsSteps; }
float Time::TimeScale() { return TheClock().scale; }

void Time::SetTimeScale(float scale) {
  // The negated test also catches NaN, which fails the comparison. Zero passes and freezes scaled
  // time while unscaled time runs on.
  if (!(scale >= 0.0f)) throw std::invalid_argument("time scale must be 0 or more, got " + std::to_string(scale));
  TheClock().scale = scale;
}

void Time::Reset() { TheClock() = Clock{}; }

void Time::BeginFrame(float realSeconds) {
  Clock& c = TheClock();
  // A 0.5 s stall at scale 0.5 gives an unscaled delta of 0.1 and a delta of 0.05; a negative time
  // counts as 0.
  c.unscaledDelta = std::clamp(realSeconds, 0.0f, kMaxFrameSeconds);
  c.delta = c.unscaledDelta * c.scale;
  // Exponential smoothing of the scaled delta; the first frame takes the raw value.
  c.smoothDelta = c.frames == 0 ? c.delta : c.smoothDelta + (c.delta - c.smoothDelta) * 0.2f;
  c.now += c.delta;
  c.unscaledNow += c.unscaledDelta;
  // Counted last, because the smoothing above takes frames == 0 as the first frame.
  ++c.frames;
}

void Time::CountPhysicsStep() { ++TheClock().physicsSteps; }

}  // namespace engine
