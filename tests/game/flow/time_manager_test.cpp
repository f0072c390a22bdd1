/*
 * Drives the global time scale through TimeManager and follows it frame by frame. A change moves
 * linearly from the current scale to the target over a duration measured in scaled time, and a new
 * change replaces the one running. The scale is global, so the tests compare it with values read
 * just before the call.
 */
#include "game/flow/time_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/time.h"
#include "tests/support/harness.h"

namespace {

using engine::Time;

class TimeManagerTest : public ::testing::Test {
 protected:
  // One step runs first so that Time::DeltaTime() already holds a real frame time when a test asks
  // for a change.
  TimeManagerTest() : manager(h.Make("Time").AddComponent<TimeManager>()) { h.Step(); }

  testing_support::Harness h;
  TimeManager& manager;
};

TEST_F(TimeManagerTest, FallsLinearlyAndLandsExactlyOnTheTarget) {
  const double start = Time::Now();
  // The first step counts the frame time of the frame the change was asked in.
  double elapsed = Time::DeltaTime();
  manager.SetTimeScale(0.2f, 0.5f);
  EXPECT_NEAR(Time::TimeScale(), 1.0f - 0.8f * elapsed / 0.5, 1e-5);

  float previous = Time::TimeScale();
  int frames = 0;
  while (Time::Now() < start + 0.5) {
    ASSERT_TRUE(manager.IsChanging());
    h.Step();
    ++frames;
    // The last frame is checked after the loop, for exact equality with the target.
    if (Time::Now() >= start + 0.5) break;
    elapsed += Time::DeltaTime();
    // Going from 1 to 0.2 over 0.5, the scale is 0.6 at 0.25; the min stops it at the target.
    const float expected = 1.0f - 0.8f * static_cast<float>(std::min(1.0, elapsed / 0.5));
    ASSERT_NEAR(Time::TimeScale(), expected, 1e-5) << "frame " << frames;
    ASSERT_LE(Time::TimeScale(), previous);
    previous = Time::TimeScale();
  }
  EXPECT_EQ(Time::TimeScale(), 0.2f);
  EXPECT_FALSE(manager.IsChanging());
  EXPECT_GT(frames, 30) << "slowing down stretches the change in real time";

  h.Step(10);
  EXPECT_EQ(Time::TimeScale(), 0.2f) << "nothing resets it";
}

TEST_F(TimeManagerTest, ASecondChangeStopsTheFirstWhereItIs) {
  manager.SetTimeScale(0.2f, 1.0f);
  h.Step(10);
  const float reached = Time::TimeScale();
  ASSERT_LT(reached, 1.0f);
  ASSERT_GT(reached, 0.2f);

  const float delta = Time::DeltaTime();
  manager.SetTimeScale(2.0f, 0.5f);
  EXPECT_NEAR(Time::TimeScale(), reached + (2.0f - reached) * delta / 0.5f, 1e-5) << "from where the first stopped";

  float lowest = Time::TimeScale();
  for (int i = 0; i < 200; ++i) {
    h.Step();
    lowest = std::min(lowest, Time::TimeScale());
  }
  EXPECT_EQ(Time::TimeScale(), 2.0f);
  EXPECT_GE(lowest, reached) << "the first change never set its target afterwards";
}

TEST_F(TimeManagerTest, ADurationOfZeroOrLessSetsTheTargetWithinTheCall) {
  // Both durations interrupt a running change, which must not resume in the frames that follow.
  for (float duration : {0.0f, -0.5f}) {
    SCOPED_TRACE(duration);
    manager.SetTimeScale(0.3f, 2.0f);
    h.Step(3);
    manager.SetTimeScale(1.0f, duration);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(manager.IsChanging());
    h.Step(30);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
  }
}

TEST_F(TimeManagerTest, ATargetBelowZeroIsAnErrorAndChangesNothing) {
  manager.SetTimeScale(0.5f, 1.0f);
  h.Step(2);
  const float before = Time::TimeScale();
  EXPECT_THROW(manager.SetTimeScale(-1.0f, 1.0f), std::invalid_argument);
  // The argument is rejected before the running change is stopped, so that change carries on.
  EXPECT_TRUE(manager.IsChanging());
  EXPECT_EQ(Time::TimeScale(), before);
}

}  // namespace
