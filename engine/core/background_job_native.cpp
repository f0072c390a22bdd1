/*
 * Runs the job on a new thread, joined by Finish or the destructor.
 */
#include "engine/core/background_job.h"

namespace engine {

void BackgroundJob::Launch() {
  thread_ = std::thread([this] { Run(); });
}

bool BackgroundJob::OwnThread() { return true; }

}  // namespace engine
