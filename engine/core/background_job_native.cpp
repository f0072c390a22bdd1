#include "engine/core/background_job.h"

namespace engine {

void BackgroundJob::Start(std::function<void()> job) {
  if (pending_) (void)Finish();
  job_ = std::move(job);
  error_ = nullptr;
  pending_ = true;
  thread_ = std::thread([this] { Run(); });
}

bool BackgroundJob::OwnThread() { return true; }

}  // namespace engine
