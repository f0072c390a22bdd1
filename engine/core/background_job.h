#pragma once
// One job run beside the calling thread: natively on a thread of its own; where the platform has no
// threads (the browser build), at once on the caller's, so callers need no second path. Finish waits
// for the job and throws what it threw.

#include <exception>
#include <functional>
#include <thread>

namespace engine {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  explicit BackgroundJob(std::function<void()> job) { Start(std::move(job)); }
  ~BackgroundJob();  // waits for the job; an error it threw is dropped
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts the job; one at a time (a job started and not finished is finished first).
  void Start(std::function<void()> job);
  // Started and not yet finished.
  bool Pending() const { return pending_; }
  // Waits for the job and returns how long it ran, in milliseconds; rethrows its error.
  double Finish();

  // Whether jobs run on a thread of their own here (per-thread state a job leaves is the job's to free).
  static bool OwnThread();

 private:
  void Run();
  void Launch();  // runs Run() beside the caller, or here where there are no threads

  std::function<void()> job_;
  std::exception_ptr error_;
  double milliseconds_ = 0.0;
  bool pending_ = false;
  std::thread thread_;
};

}  // namespace engine
