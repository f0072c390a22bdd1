#pragma once
// Game time. Scaled values follow the global time scale, so slow motion slows everything that reads them.

#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime();          // scaled seconds of this frame
  static double Now();               // scaled seconds since start
  static float UnscaledDeltaTime();  // real seconds of this frame (capped at 0.1)
  static double UnscaledNow();
  static float SmoothDeltaTime();    // scaled delta, smoothed over recent frames
  static float FixedDeltaTime();     // 0.02 s of scaled time per physics step
  static int64_t FrameCount();       // frames started since start
  static int64_t PhysicsStepCount(); // fixed steps run since start

  static float TimeScale();
  static void SetTimeScale(float scale);  // negative scales are an error

  // Engine side: the frame loop advances the clock; a new engine starts it afresh.
  static void Reset();
  static void BeginFrame(float realSeconds);
  static void CountPhysicsStep();
};

}  // namespace engine
