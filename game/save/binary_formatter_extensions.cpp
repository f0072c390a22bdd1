/*
 * Converts between flags and an integer by shifting, working on unsigned bits so that a set top
 * bit needs no special case.
 */
#include "game/save/binary_formatter_extensions.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace Keltrona::SaveLoad {

int32_t BinaryFormatterExtensions::ToInt(const std::vector<bool>& flags) {
  if (flags.empty() || flags.size() > 32) {
    throw std::invalid_argument("cannot pack " + std::to_string(flags.size()) +
                                " flags into a 32-bit integer: 1 to 32 are allowed");
  }
  uint32_t bits = 0;
  // Each flag pushes the earlier ones up: true, false, true gives 1, 2, then 5.
  for (bool flag : flags) bits = (bits << 1) | (flag ? 1u : 0u);
  return static_cast<int32_t>(bits);
}

std::vector<bool> BinaryFormatterExtensions::ToBooleanArray(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Zero has no significant bit and would otherwise give an empty list, which ToInt rejects.
  if (bits == 0) return {false};
  const int count = 32 - std::countl_zero(bits);
  std::vector<bool> flags(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) flags[static_cast<size_t>(i)] = ((bits >> (count - 1 - i)) & 1u) != 0;
  return flags;
}

}  // namespace Keltrona::SaveLoad
