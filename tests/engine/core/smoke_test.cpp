/*
 * Steps a one-object scene three times and checks the frame count.
 */
#include <gtest/gtest.h>
#include "tests/support/harness.h"
TEST(Smoke, Builds) { testing_support::Harness h; h.Make("a"); h.Step(3); EXPECT_EQ(engine::Time::FrameCount(), 3); }
