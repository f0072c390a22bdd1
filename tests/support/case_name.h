#pragma once
// Names for the cases of parameterised tests. gtest and ctest list a case as Suite/Test/NAME, and
// gtest shows its value as "GetParam() = " through the parameter type's PrintTo; a struct without
// one prints as its raw bytes, pointers and padding included, so each case type has a PrintTo and
// the case is named after what it prints.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// `text` as a case name: letters and digits kept, every other run of characters one '_' (gtest takes
// nothing else in a name), none at either end.
inline std::string CaseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// A name generator: each case is named by its value as printed (the PrintTo of its type).
struct NamedByValue {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& info) const {
    return CaseName(testing::PrintToString(info.param));
  }
};

}  // namespace testing_support
