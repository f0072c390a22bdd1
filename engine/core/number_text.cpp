/*
 * Converts floating-point values to short decimal text and back, choosing at compile time between
 * the charconv functions and printf with strtod. Float and double stay separate throughout, so a
 * float is judged at its own precision.
 */
#include "engine/core/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace detail {
namespace {

// The fewest significant digits, up to the type's round-trip maximum, that read back exactly.
template <class T, class Read>
std::string ByPrecision(T value, int maxDigits, Read read) {
  char text[64];
  // 0.25 takes two digits, since one gives 0.2. NaN equals nothing, so it runs through every
  // precision and keeps the last text.
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (read(text) == value) break;
  }
  return text;
}

}  // namespace

std::string ShortestTextByPrecision(double value) {
  return ByPrecision(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}
std::string ShortestTextByPrecision(float value) {
  return ByPrecision(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

}  // namespace detail

namespace {
template <class Number>
std::string Shortest(Number value) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminator, so the end pointer sets the length.
  return std::string(text, result.ptr);
#else
  return detail::ShortestTextByPrecision(value);
#endif
}
}  // namespace

std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestText(float value) { return Shortest(value); }

double ReadDouble(std::string_view text) {
  double value = 0.0;
#if defined(__cpp_lib_to_chars)
  std::from_chars(text.data(), text.data() + text.size(), value);
#else
  // strtod needs a terminated string, which a string_view doesn't promise.
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
#endif
  return value;
}

}  // namespace engine
