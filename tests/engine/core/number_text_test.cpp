#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/number_text.h"

using namespace engine;

namespace {

// The fewest significant digits that read back as the value: std::to_chars's shortest, in scientific
// form (its plain form writes large values in full, digits that are not needed included).
template <class T>
int ShortestDigits(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  int digits = 0;
  for (const char* c = text; c < result.ptr && *c != 'e'; ++c) digits += (*c >= '0' && *c <= '9') ? 1 : 0;
  return digits;
}

// Significant digits of a decimal text: the digits of its mantissa without leading and trailing zeros.
int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  digits = digits.substr(first);
  const size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last + 1);
}

TEST(NumberText, ShortestTextOfTypicalValues) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{0.1f, "0.1"}, {2.5f, "2.5"}, {-0.3f, "-0.3"}, {1e-5f, "1e-05"}, {3.4028235e38f, "3.4028235e+38"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestText(c.value), c.text);
    EXPECT_EQ(detail::ShortestTextByPrecision(c.value), c.text);
    EXPECT_EQ(static_cast<float>(ReadDouble(ShortestText(c.value))), c.value) << c.text;
  }
  EXPECT_EQ(ShortestText(0.1f), "0.1");
  EXPECT_EQ(ShortestText(0.1), "0.1");
}

// The browser build writes numbers the printf way: they must read back exactly and have as few
// significant digits as std::to_chars's, so files read the same on every platform. Only next to
// a power of two, where the gap below a value is half the gap above, may the correctly rounded
// digits need one more than the shortest.
TEST(NumberText, ThePrintfWayMatchesToCharsInValueAndLength) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<uint32_t> bits32;
  std::uniform_int_distribution<uint64_t> bits64;
  int floats = 0, doubles = 0, longer = 0;
  while (floats < 20000) {
    const uint32_t b = bits32(random);
    float f;
    std::memcpy(&f, &b, sizeof f);
    if (!std::isfinite(f)) continue;
    ++floats;
    const std::string text = detail::ShortestTextByPrecision(f);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    const int extra = SignificantDigits(text) - ShortestDigits(f);
    ASSERT_TRUE(extra == 0 || extra == 1) << text << " vs " << ShortestText(f);
    longer += extra;
  }
  while (doubles < 20000) {
    const uint64_t b = bits64(random);
    double d;
    std::memcpy(&d, &b, sizeof d);
    if (!std::isfinite(d)) continue;
    ++doubles;
    const std::string text = detail::ShortestTextByPrecision(d);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    const int extra = SignificantDigits(text) - ShortestDigits(d);
    ASSERT_TRUE(extra == 0 || extra == 1) << text << " vs " << ShortestText(d);
    longer += extra;
  }
  EXPECT_LE(longer, (floats + doubles) / 1000);
}

TEST(NumberText, ReadDoubleReadsWhatWasWrittenAndZeroForNoNumber) {
  for (double d : {0.0, -1.5, 1e300, 5e-324, 0.30000000000000004}) EXPECT_EQ(ReadDouble(ShortestText(d)), d);
  EXPECT_EQ(ReadDouble("not a number"), 0.0);
  EXPECT_EQ(ReadDouble(""), 0.0);
}

}  // namespace
