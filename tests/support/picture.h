#pragma once
// A read-back frame, and counts of pixels of a kind in a band of rows (fractions of the height from
// the top), for tests that judge a rendered picture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;

  template <class Test>
  int Count(float top, float bottom, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(top * static_cast<float>(height)); y < static_cast<int>(bottom * static_cast<float>(height)); ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        n += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    }
    return n;
  }
};

}  // namespace testing_support
