/*
 * Runs a stored function through Launch and keeps its duration and exception until Finish hands
 * them to the caller.
 */
#include "engine/core/background_job.h"

#include <chrono>
#include <utility>

namespace engine {

BackgroundJob::~BackgroundJob() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundJob::Start(std::function<void()> job) {
  // An error from the previous job is thrown here, and the new job is then not started.
  if (pending_) (void)Finish();
  job_ = std::move(job);
  error_ = nullptr;
  pending_ = true;
  Launch();
}

void BackgroundJob::Run() {
  const auto start = std::chrono::steady_clock::now();
  try {
    job_();
  } catch (...) {
    error_ = std::current_exception();
  }
  milliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double BackgroundJob::Finish() {
  // Joining first makes the results safe to read.
  if (thread_.joinable()) thread_.join();
  pending_ = false;
  job_ = nullptr;
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return milliseconds_;
}

}  // namespace engine
