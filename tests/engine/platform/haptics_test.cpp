// Haptics: every pulse is recorded with its kind and frame, with or without a device.

#include <gtest/gtest.h>

#include "engine/platform/haptics.h"
#include "tests/support/harness.h"

namespace {

TEST(Haptics, RecordsEveryPulseInOrder) {
  testing_support::Harness h;
  engine::Haptics& haptics = engine::Haptics::Get();
  EXPECT_FALSE(haptics.HasDevice());
  haptics.Pulse(engine::HapticPulse::Light);
  h.Step(3);
  haptics.Pulse(engine::HapticPulse::Medium);
  ASSERT_EQ(haptics.Pulses().size(), 2u);
  EXPECT_EQ(haptics.Pulses()[0].pulse, engine::HapticPulse::Light);
  EXPECT_EQ(haptics.Pulses()[1].pulse, engine::HapticPulse::Medium);
  EXPECT_EQ(haptics.Pulses()[1].frame - haptics.Pulses()[0].frame, 3);
  EXPECT_STREQ(engine::HapticPulseName(engine::HapticPulse::Medium), "medium");
  haptics.ClearRecord();
  EXPECT_TRUE(haptics.Pulses().empty());
}

}  // namespace
