/*
 * Consecutive marks cut the time since construction into stages without gaps, while background
 * stages join the same list with durations measured by the caller. The first print closes the last
 * stage and sets a flag that makes later prints return at once. Stages are recorded even when
 * output is disabled, since that switch is checked just before printing.
 */
#include "app/startup_timings.h"

#include <time.h>

#include <cstdio>

namespace app {

// start_ is declared before last_, so it already holds its value when last_ copies it.
StartupTimings::StartupTimings() : start_(Clock::now()), last_(start_) {}

void StartupTimings::Mark(std::string stage) {
  const Clock::time_point now = Clock::now();
  stages_.push_back({std::move(stage), std::chrono::duration<double, std::milli>(now - last_).count(), false});
  last_ = now;
}

void StartupTimings::Background(std::string stage, double milliseconds) {
  stages_.push_back({std::move(stage), milliseconds, true});
}

void StartupTimings::PrintAtFirstFrame(const std::string& stage) {
  if (printed_) return;
  // Marked ahead of the enabled check, so Printed() turns true without output too, and last_ -
  // start_ below includes this stage.
  Mark(stage);
  printed_ = true;
  if (!enabled_) return;
  timespec now{}, cpu{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  for (const Stage& s : stages_) {
    if (s.background && s.milliseconds < 0.0) {
      std::printf("startup: %-28s    still under way at the first frame (in the background)\n", s.name.c_str());
    } else {
      std::printf("startup: %-28s %7.1f ms%s\n", s.name.c_str(), s.milliseconds, s.background ? " (in the background)" : "");
    }
  }
  // The processor time of all threads (the rasteriser's and the sound device's included) tells the
  // work apart from waiting when the machine is busy with other things.
  std::printf("startup: %-28s %7.1f ms (%.1f ms of processor time; monotonic clock %lld ns)\n", "first frame after main",
              std::chrono::duration<double, std::milli>(last_ - start_).count(),
              static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6,
              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
}

}  // namespace app
