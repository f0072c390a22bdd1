/*
 * Checks how a list of flags is packed into one 32-bit integer and unpacked again, and that a new
 * save record starts zeroed. The first flag becomes the highest bit used, and the length is not
 * stored, so only lists that start with true, or the single false, come back unchanged.
 */
#include "game/save/binary_formatter_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/save/save_data.h"

using Keltrona::SaveLoad::BinaryFormatterExtensions;

namespace {

TEST(BinaryFormatterExtensionsTest, PacksFirstFlagHighest) {
  struct Case {
    std::vector<bool> flags;
    int32_t packed;
    std::vector<bool> unpacked;
  };
  const std::vector<Case> cases{
      {{true, false, true, true}, 11, {true, false, true, true}},
      {{false, true, true}, 3, {true, true}},  // leading false flags are lost
      {{false}, 0, {false}},
      {{true}, 1, {true}},
      {{true, false, false, false, false}, 16, {true, false, false, false, false}},  // first hat alone, 5 hats
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BinaryFormatterExtensions::ToInt(c.flags), c.packed);
    // {false, true, true} packs to 3, whose highest set bit is the second flag, so only two flags
    // come back.
    EXPECT_EQ(BinaryFormatterExtensions::ToBooleanArray(c.packed), c.unpacked);
  }
}

TEST(BinaryFormatterExtensionsTest, ThirtyTwoFlagsStartingTrueGoNegativeAndComeBack) {
  std::vector<bool> flags(32, false);
  flags[0] = true;
  flags[5] = true;
  flags[31] = true;
  const int32_t packed = BinaryFormatterExtensions::ToInt(flags);
  EXPECT_LT(packed, 0);
  // With 32 flags, flag i lands on bit 31 - i: flags 0, 5 and 31 set bits 31, 26 and 0.
  EXPECT_EQ(static_cast<uint32_t>(packed), 0x84000001u);
  EXPECT_EQ(BinaryFormatterExtensions::ToBooleanArray(packed), flags);
  EXPECT_EQ(BinaryFormatterExtensions::ToBooleanArray(-1), std::vector<bool>(32, true));
}

TEST(BinaryFormatterExtensionsTest, EveryHatCountFromOneToThirtyTwoRoundTrips) {
  for (size_t hats = 1; hats <= 32; ++hats) {
    std::vector<bool> flags(hats, false);
    // The first flag must be true, or the list would come back shorter. With 5 hats the flags are
    // 1, 1, 0, 0, 1, which pack to 25.
    flags[0] = true;
    for (size_t i = 1; i < hats; i += 3) flags[i] = true;
    EXPECT_EQ(BinaryFormatterExtensions::ToBooleanArray(BinaryFormatterExtensions::ToInt(flags)), flags) << hats;
  }
}

TEST(BinaryFormatterExtensionsTest, NoFlagsOrMoreThanThirtyTwoAreAnError) {
  EXPECT_THROW(BinaryFormatterExtensions::ToInt({}), std::invalid_argument);
  EXPECT_THROW(BinaryFormatterExtensions::ToInt(std::vector<bool>(33, true)), std::invalid_argument);
}

TEST(SaveDataTest, ANewRecordIsAllZeroAndFalse) {
  const SaveData record;
  EXPECT_EQ(record.money, 0);
  EXPECT_EQ(record.levelCount, 0);
  EXPECT_EQ(record.lastLevelIndex, 0);
  EXPECT_EQ(record.unlockProgress, 0);
  EXPECT_EQ(record.inUseHatIndex, 0);
  EXPECT_EQ(record.unlockHatInfos, 0);
  EXPECT_FALSE(record.mute);
  EXPECT_FALSE(record.haptic);
}

}  // namespace
