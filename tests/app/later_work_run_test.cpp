// The game in a window leaves the sounds' synthesis and the hats' pictures to the frames after the
// first, and makes them there: a few dozen frames natively, more under a sanitizer.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/platform/virtual_display.h"
#include "tests/app/app_run.h"

namespace {

TEST(LaterWork, AWindowedStartMakesWhatItLeftForLaterInTheFramesAfterTheFirst) {
  std::string why;
  if (!engine::EnsureDisplay(&why)) GTEST_SKIP() << why;
  app_testing::AppRun app;
  const auto run = app.Play("--timings --frames 400 --ads off");
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(what the load left for later +[\d.]+ ms after the first frame, by frame (\d+))")))
      << run.out;
  EXPECT_GT(std::stoi(m[1]), 1) << "nothing was left for later: " << run.out;
}

}  // namespace
