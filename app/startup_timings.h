#pragma once
// --timings: how long each stage of the start took, up to the first frame on screen, printed one
// line each when that frame is presented. Stages that run in the background (the sound device) are
// shown with their own duration, beside the main thread's.

#include <chrono>
#include <string>
#include <vector>

namespace app {

class StartupTimings {
 public:
  using Clock = std::chrono::steady_clock;

  StartupTimings();
  void Enable(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }
  // The time since the previous mark (or the start) was spent on `stage`.
  void Mark(std::string stage);
  // A stage that ran beside the main thread and took `milliseconds` (negative: not done yet).
  void Background(std::string stage, double milliseconds);
  // Marks `stage` and prints every stage; also the monotonic clock reading, so that a benchmark that
  // read the same clock when it launched the program knows the whole time from the launch.
  void PrintAtFirstFrame(const std::string& stage);
  bool Printed() const { return printed_; }

 private:
  struct Stage {
    std::string name;
    double milliseconds;
    bool background;
  };
  bool enabled_ = false;
  bool printed_ = false;
  Clock::time_point start_, last_;
  std::vector<Stage> stages_;
};

}  // namespace app
