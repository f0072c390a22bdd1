#include "engine/core/background_job.h"

// The browser build has no threads: the job runs now, and Finish only hands over its result.
namespace engine {

void BackgroundJob::Launch() { Run(); }

bool BackgroundJob::OwnThread() { return false; }

}  // namespace engine
