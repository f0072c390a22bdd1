#include "engine/core/background_job.h"

// The browser build has no threads: the job runs now, and Finish only hands over its result.
namespace engine {

void BackgroundJob::Start(std::function<void()> job) {
  if (pending_) (void)Finish();
  job_ = std::move(job);
  error_ = nullptr;
  pending_ = true;
  Run();
}

bool BackgroundJob::OwnThread() { return false; }

}  // namespace engine
