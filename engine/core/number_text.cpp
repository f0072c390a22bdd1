#include "engine/core/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

#if !defined(__cpp_lib_to_chars)
// The fewest significant digits (up to the type's round-trip maximum) that read back exactly.
template <class T>
std::string ByPrecision(T value, int maxDigits) {
  char text[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, nullptr)) : static_cast<T>(std::strtod(text, nullptr));
    if (back == value) break;
  }
  return text;
}
#endif

}  // namespace

std::string ShortestText(double value) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
#else
  return ByPrecision(value, 17);
#endif
}

std::string ShortestText(float value) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
#else
  return ByPrecision(value, 9);
#endif
}

double ReadDouble(std::string_view text) {
  double value = 0.0;
#if defined(__cpp_lib_to_chars)
  std::from_chars(text.data(), text.data() + text.size(), value);
#else
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
#endif
  return value;
}

}  // namespace engine
