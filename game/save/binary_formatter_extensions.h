#pragma once
// Packing of the hat-unlock flags into one integer of the progress record and back. The first flag
// is the most significant bit and the last one bit 0; leading false flags are not kept.

#include <cstdint>
#include <vector>

namespace Keltrona::SaveLoad {

class BinaryFormatterExtensions {
 public:
  // 1 to 32 flags, first flag highest; 32 flags whose first is true give a negative value. Fewer or
  // more flags are an error (std::invalid_argument).
  static int32_t ToInt(const std::vector<bool>& flags);
  // One flag per significant bit, highest first: a single false for 0, 32 flags for a negative value.
  static std::vector<bool> ToBooleanArray(int32_t value);
};

}  // namespace Keltrona::SaveLoad
