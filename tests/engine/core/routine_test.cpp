#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/allocation_count.h"
#include "tests/support/harness.h"

using engine::Routine;
using engine::Time;

namespace {

class Runner : public engine::Component {
 public:
  std::vector<std::string> steps;

  Routine Seconds(float s) {
    steps.push_back("start");
    co_await engine::WaitSeconds(s);
    steps.push_back("after " + std::to_string(Time::FrameCount()));
  }
  // Writes one entry per turn before waiting, so n turns give n frame entries and then done on the
  // frame after the last one; with n at zero it would finish at once.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("frame " + std::to_string(Time::FrameCount()));
      co_await engine::WaitFrame();
    }
    steps.push_back("done");
  }
  Routine Physics() {
    steps.push_back("before");
    co_await engine::WaitPhysicsStep();
    steps.push_back("step " + std::to_string(Time::PhysicsStepCount()));
  }
  Routine Failing() {
    co_await engine::WaitFrame();
    throw std::runtime_error("routine broke");
  }
};

}  // namespace

TEST(Routine, RunsToTheFirstWaitInsideStart) {
  testing_support::Harness h;
  Runner& r = h.Make("R").AddComponent<Runner>();
  r.StartRoutine(r.Frames(2));
  EXPECT_EQ(r.steps, (std::vector<std::string>{"frame 0"}));
  // Step one logs frame 1, step two finds the loop over and logs done, and step three shows that a
  // finished routine adds nothing.
  h.Step(3);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"frame 0", "frame 1", "done"}));
}

TEST(Routine, ScaledWaitsStretchWithALowerTimeScale) {
  // At 60 frames a second a 0.5 s wait ends on frame 30; at half speed on frame 60.
  struct Case {
    float scale;
    int64_t frame;
  };
  for (Case c : {Case{1.0f, 30}, Case{0.5f, 60}, Case{0.25f, 120}}) {
    testing_support::Harness h;
    Time::SetTimeScale(c.scale);
    Runner& r = h.Make("R").AddComponent<Runner>();
    // 0.4999 keeps float rounding of 30 x (1/60) from deciding the frame.
    r.StartRoutine(r.Seconds(0.4999f));
    // Stop one frame short, where only start may be logged, so the next single step pins the exact
    // frame.
    h.Step(static_cast<int>(c.frame) - 1);
    EXPECT_EQ(r.steps.size(), 1u) << c.scale;
    h.Step();
    ASSERT_EQ(r.steps.size(), 2u) << c.scale;
    EXPECT_EQ(r.steps[1], "after " + std::to_string(c.frame));
  }
}

TEST(Routine, PhysicsStepWaitsResumeAfterTheNextFixedStep) {
  testing_support::Harness h;
  Runner& r = h.Make("R").AddComponent<Runner>();
  r.StartRoutine(r.Physics());
  h.Step(1, 0.01f);  // half a step: no physics yet
  EXPECT_EQ(r.steps.size(), 1u);
  // The two halves add up to 0.02 s, which runs physics step 1 and resumes the routine.
  h.Step(1, 0.01f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"before", "step 1"}));
}

TEST(Routine, StopEndsARoutineWhereItIs) {
  testing_support::Harness h;
  Runner& r = h.Make("R").AddComponent<Runner>();
  engine::RoutineHandle handle = r.StartRoutine(r.Frames(10));
  h.Step(2);
  r.StopRoutine(handle);
  EXPECT_FALSE(h.Scene().Routines().IsRunning(handle));
  const size_t before = r.steps.size();
  h.Step(5);
  EXPECT_EQ(r.steps.size(), before);
  r.StopRoutine(handle);  // stopping again is harmless
}

TEST(Routine, EndsWithItsOwnersDestructionOrDeactivation) {
  testing_support::Harness h;
  Runner& a = h.Make("A").AddComponent<Runner>();
  Runner& b = h.Make("B").AddComponent<Runner>();
  a.StartRoutine(a.Frames(100));
  b.StartRoutine(b.Frames(100));
  h.Step();
  EXPECT_EQ(h.Scene().Routines().ActiveCount(), 2u);
  h.Scene().Destroy(a.Owner());
  b.Owner().SetActive(false);
  h.Step();
  EXPECT_EQ(h.Scene().Routines().ActiveCount(), 0u);
  const size_t steps = b.steps.size();
  b.Owner().SetActive(true);
  h.Step(3);
  EXPECT_EQ(b.steps.size(), steps) << "a routine does not come back with its object";
}

TEST(Routine, AnErrorEndsTheRoutineAndIsLogged) {
  testing_support::Harness h;
  Runner& r = h.Make("Fish").AddComponent<Runner>();
  r.StartRoutine(r.Failing());
  // The routine throws on the first of these frames; the second shows that stepping goes on after
  // the error.
  h.Step(2);
  EXPECT_EQ(h.Scene().Routines().ActiveCount(), 0u);
  EXPECT_TRUE(engine::LogContains("on /Fish: routine broke"));
}

namespace {

// Routines whose frames hold little or much across their wait.
class Waiter : public engine::Component {
 public:
  int ended = 0;
  Routine Small(float seconds) {
    co_await engine::WaitSeconds(seconds);
    ++ended;
  }
  Routine Large() {
    volatile unsigned char held[2 * engine::detail::kRoutineFrameSlot] = {};
    held[0] = 1;
    co_await engine::WaitFrame();
    ended += held[0];
  }
};

}  // namespace

TEST(RoutineFrames, ARoutineStartedInAFrameAllocatesNothing) {
  if (!engine::detail::kRoutineFramesPooled) GTEST_SKIP() << "every frame is the heap's under AddressSanitizer";
  testing_support::Harness h;
  Waiter& w = h.Make("W").AddComponent<Waiter>();
  // The first start makes the scheduler's own room.
  w.StartRoutine(w.Small(0.1f));
  h.Step(10);
  const uint64_t before = testing_support::AllocationCount();
  w.StartRoutine(w.Small(0.1f));
  h.Step(10);
  EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
  EXPECT_EQ(w.ended, 2);
}

TEST(RoutineFrames, FramesTheSlotsCannotTakeComeFromTheHeapAndAllRunToTheirEnd) {
  if (!engine::detail::kRoutineFramesPooled) GTEST_SKIP() << "every frame is the heap's under AddressSanitizer";
  testing_support::Harness h;
  Waiter& w = h.Make("W").AddComponent<Waiter>();
  const uint64_t heap = engine::detail::RoutineFramesFromHeap();
  w.StartRoutine(w.Large());
  EXPECT_EQ(engine::detail::RoutineFramesFromHeap(), heap + 1) << "a frame larger than a slot";
  // More waiting at once than there are slots: the rest from the heap, and each slot taken again after.
  const int many = static_cast<int>(engine::detail::kRoutineFrameSlots) + 8;
  for (int i = 0; i < many; ++i) w.StartRoutine(w.Small(0.05f));
  EXPECT_GE(engine::detail::RoutineFramesFromHeap(), heap + 1 + 8);
  h.Step(10);
  EXPECT_EQ(w.ended, many + 1);
  const uint64_t after = engine::detail::RoutineFramesFromHeap();
  for (int i = 0; i < 8; ++i) w.StartRoutine(w.Small(0.05f));
  h.Step(10);
  EXPECT_EQ(engine::detail::RoutineFramesFromHeap(), after) << "the slots are free again";
  EXPECT_EQ(w.ended, many + 9);
}
