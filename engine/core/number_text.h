#pragma once
// Numbers as the shortest decimal text that reads back as the same value ("0.1" for 0.1f, not
// "0.100000001"), and that text read back. std::to_chars and std::from_chars do this where the C++
// library has them for floating point; the browser build's library predates that, and there the
// same digits come from printf at rising precision, read back with strtod.

#include <string>
#include <string_view>

namespace engine {

std::string ShortestText(double value);
std::string ShortestText(float value);
// The double a decimal text stands for; 0 when the text is not a number.
double ReadDouble(std::string_view text);

namespace detail {
// The printf way, built everywhere so that it is tested against std::to_chars.
std::string ShortestTextByPrecision(double value);
std::string ShortestTextByPrecision(float value);
}  // namespace detail

}  // namespace engine
