/*
 * Takes a background job through running, failing, running again and being destroyed. Work given
 * to the constructor or to Start runs on another thread, and Finish waits for it and passes on
 * what it threw. After that the same object accepts new work. The destructor waits too, so work
 * may refer to locals declared before the job.
 */
#include "engine/core/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace engine {
namespace {

TEST(BackgroundJob, RunsBesideTheCallerAndFinishWaitsForIt) {
  std::atomic<bool> release{false};
  // Neither this nor the flag below is atomic: the job writes them, and the test reads them after
  // Finish.
  std::thread::id ranOn;
  bool done = false;
  BackgroundJob job([&] {
    ranOn = std::this_thread::get_id();
    while (!release.load()) std::this_thread::yield();
    done = true;
  });
  // The job is still waiting for us: had it run on this thread, Start would never have returned.
  EXPECT_TRUE(job.Pending());
  EXPECT_TRUE(BackgroundJob::OwnThread());
  release = true;
  EXPECT_GE(job.Finish(), 0.0);
  EXPECT_TRUE(done);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(job.Pending());
}

TEST(BackgroundJob, FinishThrowsWhatTheJobThrewOnceAndTheJobCanRunAgain) {
  BackgroundJob job([] { throw std::runtime_error("scenes/game.json: broken"); });
  EXPECT_THROW(
      {
        try {
          job.Finish();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "scenes/game.json: broken");
          // Thrown on so that EXPECT_THROW sees the type after the text has been compared.
          throw;
        }
      },
      std::runtime_error);
  int runs = 0;
  job.Start([&] { ++runs; });
  EXPECT_NO_THROW(job.Finish());
  EXPECT_EQ(runs, 1);
}

TEST(BackgroundJob, DestroyedUnfinishedItWaitsForTheJob) {
  std::atomic<int> runs{0};
  {
    // The sleep makes it likely that the scope ends while the job is still running.
    BackgroundJob job([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++runs;
    });
  }
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace engine
