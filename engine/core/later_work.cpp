#include "engine/core/later_work.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace engine {

void LaterJob::Step() {
  if (done_) return;
  try {
    done_ = DoStep();
  } catch (...) {
    done_ = true;
    throw;
  }
}

void LaterJob::Finish() {
  while (!done_) Step();
}

bool LaterTask::DoStep() {
  if (!step_()) return false;
  step_ = nullptr;  // what it held goes as soon as the work is done
  return true;
}

void LaterWork::Add(std::shared_ptr<LaterJob> job) {
  if (!job || job->Done()) return;
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
}

std::shared_ptr<LaterJob> LaterWork::Next() {
  std::lock_guard lock(mutex_);
  // Jobs finished elsewhere (on demand) leave the line here.
  std::erase_if(jobs_, [](const std::shared_ptr<LaterJob>& job) { return job->Done(); });
  if (jobs_.empty()) return nullptr;
  const auto hurried = std::find_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return job->Hurried(); });
  return hurried != jobs_.end() ? *hurried : jobs_.front();
}

bool LaterWork::RunFor(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
  for (;;) {
    const std::shared_ptr<LaterJob> job = Next();
    if (!job) return false;
    job->Step();
    if (Clock::now() >= end) return Waiting() > 0;
  }
}

void LaterWork::FinishAll() {
  while (const std::shared_ptr<LaterJob> job = Next()) job->Finish();
}

size_t LaterWork::Waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->Done(); }));
}

}  // namespace engine
